// Test-side tools for the JPEG encoder, written independently of it: a segment parser, a
// baseline entropy decoder, a plain scalar reference of the sampling arithmetic, and
// wrappers around two real decoders (libjpeg-turbo's library and ImageMagick's convert).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "output/jpeg.h"
#include "output/jpeg_test_images.h"

namespace velkaro::jpegtest {

using testimages::Image;

// ---- Segments --------------------------------------------------------------------------

struct Segment {
    std::uint8_t marker = 0;
    std::vector<std::uint8_t> body;     // after the length field
    std::vector<std::uint8_t> entropy;  // SOS only: the coded data up to the next marker
};

// Splits a file into its segments; fails the test on anything malformed.
inline std::vector<Segment> ParseSegments(const std::vector<std::uint8_t>& f) {
    std::vector<Segment> out;
    std::size_t p = 0;
    while (p < f.size()) {
        // Every segment must start right at an 0xFF; fill bytes between segments are not accepted.
        if (f[p] != 0xFF || p + 1 >= f.size()) {
            ADD_FAILURE() << "no marker at " << p;
            return out;
        }
        Segment s;
        s.marker = f[p + 1];
        p += 2;
        // Start and end of image carry no length field.
        if (s.marker == 0xD8 || s.marker == 0xD9) {
            out.push_back(s);
            continue;
        }
        if (p + 2 > f.size()) {
            ADD_FAILURE() << "truncated length";
            return out;
        }
        // The length counts its own two bytes, so the body is length - 2 bytes long.
        const std::size_t length = f[p] << 8 | f[p + 1];
        if (length < 2 || p + length > f.size()) {
            ADD_FAILURE() << "bad length " << length;
            return out;
        }
        s.body.assign(f.begin() + static_cast<long>(p) + 2, f.begin() + static_cast<long>(p + length));
        p += length;
        if (s.marker == 0xDA) {
            // Entropy data runs until an 0xFF followed by a non-zero byte, which is a marker. That
            // marker is left for the next pass of the outer loop.
            while (p < f.size() && !(f[p] == 0xFF && p + 1 < f.size() && f[p + 1] != 0x00)) {
                s.entropy.push_back(f[p]);
                // An 0xFF 0x00 pair keeps the 0xFF as data and steps over the 0x00.
                p += f[p] == 0xFF ? 2 : 1;  // stuffed zero dropped
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

// ---- Entropy decoding ------------------------------------------------------------------

struct DecodeTable {
    // The key is (length, code) because the same numeric code can appear at different lengths.
    std::map<std::pair<int, std::uint32_t>, int> symbols;  // (length, code) -> symbol
};

// p points at the class and index byte. The 16 counts follow it, and the symbol values start 17
// bytes in.
inline DecodeTable TableFromDht(const std::vector<std::uint8_t>& body, std::size_t& p) {
    DecodeTable t;
    const std::uint8_t* bits = body.data() + p + 1;
    std::size_t v = p + 17;
    std::uint32_t code = 0;
    for (int len = 1; len <= 16; ++len) {
        // Within one length the codes are consecutive, and moving to the next length shifts left
        // once. For example, counts of 1 at length 1 and 2 at length 2 give 0, then 10 and 11.
        for (int n = 0; n < bits[len - 1]; ++n) t.symbols[{len, code++}] = body[v++];
        code <<= 1;
    }
    // p moves past this table, so the next table in the same segment can be read.
    p = v;
    return t;
}

class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& d) : d_(d) {}
    int bit() {
        // Reading past the end sets overrun and returns 1s, as padding would.
        if (pos_ >= d_.size() * 8) {
            overrun_ = true;
            return 1;
        }
        const int b = (d_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
        ++pos_;
        return b;
    }
    // The bits are read most significant first.
    std::uint32_t bits(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 1 | static_cast<std::uint32_t>(bit());
        return v;
    }
    // The code grows one bit at a time and is looked up at each length. A prefix-free table
    // matches at most one length. Sixteen bits with no match flag overrun and yield 0.
    int decode(const DecodeTable& t) {
        std::uint32_t code = 0;
        for (int len = 1; len <= 16; ++len) {
            code = code << 1 | static_cast<std::uint32_t>(bit());
            auto it = t.symbols.find({len, code});
            if (it != t.symbols.end()) return it->second;
        }
        overrun_ = true;
        return 0;
    }
    // What is left after the last block: fewer than 8 bits, all 1.
    bool paddedWithOnes() const {
        const std::size_t left = d_.size() * 8 - pos_;
        if (left >= 8) return false;
        for (std::size_t i = pos_; i < d_.size() * 8; ++i)
            if (!((d_[i / 8] >> (7 - i % 8)) & 1)) return false;
        return true;
    }
    bool overrun() const { return overrun_; }
private:
    // This holds a reference, so the vector must outlive the reader.
    const std::vector<std::uint8_t>& d_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

struct CodedBlock {
    int component = 0;                  // index in the frame
    // The index is the zig-zag index k. coef[0] holds the DC after the predictor has been added
    // back.
    std::array<std::int16_t, 64> coef{};  // zig-zag order, DC absolute
    // The count is one DC symbol plus every AC symbol, ZRL and EOB included.
    int symbols = 0;                    // Huffman symbols read for this block
    bool endedWithEob = false;
};

struct FrameComponent {
    // The component's frame id, horizontal and vertical sampling factors, and quantisation table
    // number.
    int id, h, v, tq;
};

// Decodes every scan of a baseline file: blocks in coding order.
struct DecodedFile {
    int width = 0, height = 0, precision = 0;
    std::vector<FrameComponent> components;
    // scans[i] holds the blocks of scan i in coding order, and scanMembers[i] holds the frame
    // indices of the components in that scan.
    std::vector<std::vector<CodedBlock>> scans;
    std::vector<std::vector<int>> scanMembers;
    // This stays true only while every scan ends with its proper padding.
    bool padding = true;
};

inline int Extend(std::uint32_t v, int s) {
    // A value whose top bit is 0 is negative. For example, s = 3 and v = 2 give 2 - 8 + 1 = -5,
    // while v = 5 stays 5.
    return s == 0 ? 0 : (v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v));
}

inline DecodedFile DecodeBaseline(const std::vector<std::uint8_t>& file) {
    DecodedFile out;
    // DC and AC tables are kept apart by index. A later DHT for the same index replaces the
    // earlier table.
    std::map<int, DecodeTable> dc, ac;
    for (const Segment& s : ParseSegments(file)) {
        if (s.marker == 0xC4) {
            std::size_t p = 0;
            while (p < s.body.size()) {
                // The high nibble is the class (0 for DC, anything else for AC) and the low nibble
                // is the table index.
                const int cls = s.body[p] >> 4, index = s.body[p] & 15;
                DecodeTable t = TableFromDht(s.body, p);
                (cls ? ac : dc)[index] = std::move(t);
            }
        } else if (s.marker == 0xC0) {
            // Only an SOF0 frame header is read. Each component takes three bytes: id, then h and
            // v packed in one byte, then the table number.
            out.precision = s.body[0];
            out.height = s.body[1] << 8 | s.body[2];
            out.width = s.body[3] << 8 | s.body[4];
            for (int c = 0; c < s.body[5]; ++c)
                out.components.push_back({s.body[6 + 3 * c], s.body[7 + 3 * c] >> 4, s.body[7 + 3 * c] & 15, s.body[8 + 3 * c]});
        } else if (s.marker == 0xDA) {
            const int n = s.body[0];
            std::vector<int> members, dcSel, acSel;
            for (int m = 0; m < n; ++m) {
                // The scan lists component ids, which are mapped here to their index in the frame.
                for (std::size_t c = 0; c < out.components.size(); ++c)
                    if (out.components[c].id == s.body[1 + 2 * m]) members.push_back(static_cast<int>(c));
                dcSel.push_back(s.body[2 + 2 * m] >> 4);
                acSel.push_back(s.body[2 + 2 * m] & 15);
            }
            int hmax = 1, vmax = 1;
            for (const auto& c : out.components) hmax = std::max(hmax, c.h), vmax = std::max(vmax, c.v);
            // The sequence of (member) block slots of the scan.
            std::vector<int> order;
            // A single-component scan is not interleaved. Its blocks cover only the component's
            // own scaled size, rounded up to whole blocks. For example, width 17 with h 1 and hmax
            // 2 gives 9 columns, which is 2 block columns.
            if (n == 1) {
                const auto& c = out.components[members[0]];
                const int cw = (out.width * c.h + hmax - 1) / hmax, ch = (out.height * c.v + vmax - 1) / vmax;
                order.assign(static_cast<std::size_t>(((cw + 7) / 8) * ((ch + 7) / 8)), 0);
            } else {
                // An interleaved scan codes whole MCUs of 8 hmax x 8 vmax pixels. Each MCU holds h
                // x v blocks of every member in turn; for example, Y at 2 x 2 with 1 x 1 chroma
                // gives Y, Y, Y, Y, Cb, Cr.
                const int mcus = ((out.width + 8 * hmax - 1) / (8 * hmax)) * ((out.height + 8 * vmax - 1) / (8 * vmax));
                for (int u = 0; u < mcus; ++u)
                    for (int m = 0; m < n; ++m)
                        for (int b = 0; b < out.components[members[m]].h * out.components[members[m]].v; ++b) order.push_back(m);
            }
            BitReader in(s.entropy);
            // Each scan member has its own DC predictor, starting at 0 at the start of the scan.
            std::vector<int> pred(n, 0);
            std::vector<CodedBlock> blocks;
            for (int m : order) {
                CodedBlock b;
                b.component = members[m];
                // t is the DC category. The next t bits, extended to a signed value, are the
                // difference from the previous DC of that member.
                const int t = in.decode(dc[dcSel[m]]);
                ++b.symbols;
                pred[m] += Extend(in.bits(t), t);
                b.coef[0] = static_cast<std::int16_t>(pred[m]);
                for (int k = 1; k < 64;) {
                    const int rs = in.decode(ac[acSel[m]]);
                    ++b.symbols;
                    const int r = rs >> 4, sz = rs & 15;
                    if (sz == 0) {
                        // ZRL (run 15, size 0) skips 16 zero coefficients, and any other size-0
                        // symbol ends the block.
                        if (r == 15) {
                            k += 16;
                            continue;
                        }
                        b.endedWithEob = true;
                        break;
                    }
                    // The high nibble r counts the zeros to skip and the low nibble is the bit
                    // size of the next coefficient.
                    k += r;
                    if (k > 63) {
                        ADD_FAILURE() << "run past the block end";
                        break;
                    }
                    b.coef[k++] = static_cast<std::int16_t>(Extend(in.bits(sz), sz));
                }
                blocks.push_back(b);
            }
            EXPECT_FALSE(in.overrun()) << "scan data ended early";
            // This is checked after the last block of each scan.
            out.padding = out.padding && in.paddedWithOnes();
            out.scans.push_back(std::move(blocks));
            out.scanMembers.push_back(members);
        }
    }
    return out;
}

// ---- Plain reference of the sampling arithmetic ----------------------------------------

// One 1-D AAN pass over 8 values spaced `stride` apart.
inline void ReferenceAan(float* v, int stride) {
    float d[8];
    for (int i = 0; i < 8; ++i) d[i] = v[i * stride];
    // The first stage makes sums and differences of mirrored pairs. The sums feed the even outputs
    // and the differences the odd ones.
    float t0 = d[0] + d[7], t7 = d[0] - d[7], t1 = d[1] + d[6], t6 = d[1] - d[6];
    float t2 = d[2] + d[5], t5 = d[2] - d[5], t3 = d[3] + d[4], t4 = d[3] - d[4];
    float e10 = t0 + t3, e13 = t0 - t3, e11 = t1 + t2, e12 = t1 - t2;
    float o[8];
    o[0] = e10 + e11;
    o[4] = e10 - e11;
    float z1 = (e12 + e13) * 0.707106781f;
    o[2] = e13 + z1;
    o[6] = e13 - z1;
    // The odd part is a rotation through z2, z4 and z5 followed by a final butterfly.
    float a = t4 + t5, b = t5 + t6, c = t6 + t7;
    float z5 = (a - c) * 0.382683433f;
    float z2 = 0.541196100f * a + z5;
    float z4 = 1.306562965f * c + z5;
    float z3 = b * 0.707106781f;
    float z11 = t7 + z3, z13 = t7 - z3;
    o[5] = z13 + z2;
    o[3] = z13 - z2;
    o[1] = z11 + z4;
    o[7] = z11 - z4;
    for (int i = 0; i < 8; ++i) v[i * stride] = o[i];
}

// Quantised blocks of one full-size component, computed pixel by pixel from the image:
// replicated padding, colour weights, DCT over columns then rows, ties-to-even rounding.
inline std::vector<std::int16_t> ReferenceCoefficients(const Image& img, int component,
                                                      const std::array<std::uint16_t, 64>& quant) {
    static const double s[8] = {0.353553390593273, 0.25489778955208, 0.270598050073098, 0.300672443467523,
                                0.353553390593273, 0.449988111568207, 0.653281482438186, 1.28145772387074};
    // The rows are the Y, Cb and Cr weights. Each chroma row sums to zero, so only Y needs the 128
    // shift.
    static const float w[3][3] = {{0.299f, 0.587f, 0.114f}, {-0.16874f, -0.33126f, 0.5f}, {0.5f, -0.41869f, -0.08131f}};
    const auto& zz = jpeg::ZigZag();
    float divisor[64];
    // quant is in zig-zag order, so natural position n reads quant[zz[n]].
    for (int n = 0; n < 64; ++n) divisor[n] = static_cast<float>(s[n / 8] * s[n % 8] / quant[zz[n]]);
    const long bw = (img.width + 7) / 8, bh = (img.height + 7) / 8;
    std::vector<std::int16_t> out(static_cast<std::size_t>(bw * bh) * 64);
    for (long by = 0; by < bh; ++by)
        for (long bx = 0; bx < bw; ++bx) {
            float blk[64];
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c) {
                    // Blocks past the right or bottom edge repeat the last column or row.
                    const long x = std::min(bx * 8 + c, img.width - 1), y = std::min(by * 8 + r, img.height - 1);
                    const std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y) * img.width + x) * 3;
                    float v = w[component][0] * p[0] + w[component][1] * p[1];
                    v = v + w[component][2] * p[2];
                    // The 128 shift is applied after the weighted sum.
                    if (component == 0) v = v - 128.0f;
                    blk[r * 8 + c] = v;
                }
            // Columns are transformed first: blk + c with stride 8 walks down column c. Then each
            // row is transformed with stride 1.
            for (int c = 0; c < 8; ++c) ReferenceAan(blk + c, 8);
            for (int r = 0; r < 8; ++r) ReferenceAan(blk + r * 8, 1);
            std::int16_t* o = out.data() + static_cast<std::size_t>(by * bw + bx) * 64;
            // blk is in natural order and the output goes to zig-zag index zz[n]. nearbyint under
            // the default rounding mode sends ties to the even integer.
            for (int n = 0; n < 64; ++n) o[zz[n]] = static_cast<std::int16_t>(std::nearbyint(blk[n] * divisor[n]));
        }
    return out;
}

// ---- Encoding and real decoders ----------------------------------------------------------

inline std::vector<std::uint8_t> Encode(cJpeg& jpeg, const Image& img) {
    const std::vector<std::uint8_t> dib = testimages::ToDib(img);
    // A failed sampling or encoding step is recorded as a test failure, but the function still
    // returns whatever out holds.
    EXPECT_TRUE(jpeg.SampleBgr24(dib.data(), img.width, img.height));
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(jpeg.EncodeToBuffer(out));
    return out;
}

struct Decoded {
    bool ok = false;
    int width = 0, height = 0, channels = 0;
    int warnings = 0;
    std::string message;
    std::vector<std::uint8_t> pixels;  // top-down, channels per pixel
};

namespace detail {
struct ErrorManager {
    // base must stay the first member, so the jpeg_error_mgr pointer the library hands back can be
    // cast to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    Decoded* result;
};
// error_exit must not return into libjpeg. The message is kept and control jumps back to the
// setjmp in DecodeWithLibjpeg.
inline void OnError(j_common_ptr info) {
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    e->result->message = text;
    std::longjmp(e->jump, 1);
}
inline void OnMessage(j_common_ptr info, int level) {
    // Negative levels are warnings. Each warning is counted and its text is appended to the same
    // message string.
    if (level >= 0) return;  // trace output
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    ++e->result->warnings;
    e->result->message += text;
}
}  // namespace detail

// libjpeg-turbo's library: pixels as RGB (or grey for one component), warnings counted.
inline Decoded DecodeWithLibjpeg(const std::vector<std::uint8_t>& file) {
    Decoded result;
    jpeg_decompress_struct info;
    detail::ErrorManager err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = detail::OnError;
    err.base.emit_message = detail::OnMessage;
    err.result = &result;
    jpeg_create_decompress(&info);
    // setjmp returns non-zero only after OnError jumps here. The decoder is destroyed, and ok =
    // false is returned along with the message.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        result.ok = false;
        return result;
    }
    // The decoder reads straight from file's storage, so file must stay alive until decoding
    // finishes.
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // One component decodes to grey and anything else to RGB, which Psnr relies on through
    // channels.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    result.width = static_cast<int>(info.output_width);
    result.height = static_cast<int>(info.output_height);
    result.channels = info.output_components;
    result.pixels.resize(static_cast<std::size_t>(result.width) * result.height * result.channels);
    while (info.output_scanline < info.output_height) {
        // Each call writes one row straight into its place in pixels.
        JSAMPROW row = result.pixels.data() + static_cast<std::size_t>(info.output_scanline) * result.width * result.channels;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.ok = true;
    return result;
}

// libjpeg-turbo's own encoder at the settings that match ours (4:4:4, float DCT, optimised
// tables), to tell the content's limits from our encoder's.
inline std::vector<std::uint8_t> EncodeWithLibjpeg(const Image& img, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // This uses the standard error manager with no jump target, so a libjpeg error here is not
    // turned into a test failure.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the output buffer. It is copied into out and then freed with
    // std::free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(img.width);
    info.image_height = static_cast<JDIMENSION>(img.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set before this call.
    jpeg_set_defaults(&info);
    // TRUE limits every table entry to 1..255 for baseline.
    jpeg_set_quality(&info, quality, TRUE);
    // Setting every factor to 1 gives 4:4:4 in place of the default chroma subsampling.
    for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.dct_method = JDCT_FLOAT;
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(img.rgb.data() + static_cast<std::size_t>(info.next_scanline) * img.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// ImageMagick's convert (the real program), warnings treated as errors; RGB out.
inline Decoded DecodeWithImageMagick(const std::vector<std::uint8_t>& file, const std::string& tag) {
    Decoded result;
    // The directory name includes the process id, so test processes running at the same time use
    // separate folders.
    const auto dir = std::filesystem::temp_directory_path() / ("velkaro_jpeg_im_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // tag names all three files, so two calls in one process must use different tags or run one
    // after the other.
    const auto in = dir / (tag + ".jpg"), raw = dir / (tag + ".rgb"), err = dir / (tag + ".err");
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // -regard-warnings makes convert exit with an error on warnings, and rgb: with -depth 8 writes
    // raw 8-bit R, G, B bytes. Paths are single-quoted for the shell, and stderr goes to the .err
    // file.
    const std::string command = "/usr/bin/convert -regard-warnings '" + in.string() + "' -depth 8 'rgb:" + raw.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream errors(err);
    result.message.assign(std::istreambuf_iterator<char>(errors), {});
    std::ifstream pixels(raw, std::ios::binary);
    result.pixels.assign(std::istreambuf_iterator<char>(pixels), {});
    // Success needs both a zero exit status and an empty stderr. Width and height are left at 0.
    result.ok = status == 0 && result.message.empty();
    result.channels = 3;
    std::filesystem::remove_all(dir);
    return result;
}

// PSNR of decoded pixels against the source; grey output is compared with the source's
// grey value (the source of grey tests has R = G = B).
inline double Psnr(const Image& src, const Decoded& d) {
    // A size mismatch scores 0, so it fails any threshold.
    if (d.pixels.size() != static_cast<std::size_t>(src.width) * src.height * d.channels) return 0.0;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(src.width) * src.height; ++i)
        for (int c = 0; c < d.channels; ++c) {
            // Only the first d.channels source channels are compared. For grey output that is R,
            // which equals the grey value when R = G = B.
            const double e = static_cast<double>(src.rgb[i * 3 + c]) - d.pixels[i * d.channels + c];
            sum += e * e;
            ++n;
        }
    // Identical pixels would give an infinite ratio, so 99 is returned instead.
    if (sum == 0) return 99.0;
    // n counts the samples compared. For example, a mean squared error of 1 gives 10 log10(65025),
    // about 48.1 dB.
    return 10.0 * std::log10(255.0 * 255.0 * n / sum);
}

}  // namespace velkaro::jpegtest
