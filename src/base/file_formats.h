// The picture formats of automatic saves, in the order of their stored index (Formats/Format)
// and of every format list the program shows; AppState::FileFormat holds one of the names (or
// is empty). New formats only ever join at the end.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

namespace velkaro {

// Save format codes of the save routine.
inline constexpr int kSaveJpeg = 0;
inline constexpr int kSaveBmp = 2;
inline constexpr int kSavePng = 3;

struct FileFormatEntry {
    const wchar_t* name;       // as the lists, the balloon and FileFormat hold it
    const wchar_t* extension;  // of automatic names
    int saveCode;
};

inline constexpr FileFormatEntry kFileFormats[] = {
    {L"JPG", L".jpg", kSaveJpeg},
    {L"BMP", L".bmp", kSaveBmp},
    {L"PNG", L".png", kSavePng},
};
inline constexpr int kFileFormatCount = static_cast<int>(std::size(kFileFormats));

// The filter of every save dialog, one entry a format in the table's order: the chosen
// filter's index, less one, is the format's index.
inline constexpr wchar_t kSaveDialogFilter[] = L"JPG (*.JPG)|*.JPG|BMP (*.BMP)|*.BMP|PNG (*.PNG)|*.PNG";

// The stored index of a format name; -1 for any other text.
inline int FileFormatIndex(std::wstring_view name) {
    for (int i = 0; i < kFileFormatCount; ++i)
        if (name == kFileFormats[i].name) return i;
    return -1;
}

// The format of a stored index; null for an index without one.
inline const FileFormatEntry* FileFormatAt(int index) {
    return index >= 0 && index < kFileFormatCount ? &kFileFormats[index] : nullptr;
}

// The format of a name; null for any other text.
inline const FileFormatEntry* FindFileFormat(std::wstring_view name) { return FileFormatAt(FileFormatIndex(name)); }

}  // namespace velkaro
