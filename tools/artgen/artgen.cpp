// Generates Velkaro's artwork into the folder given as the only argument.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string dir = argv[1];
    FILE* f = std::fopen((dir + "/art.rc").c_str(), "w");
    if (!f) return 1;
    std::fputs("// generated\n", f);
    std::fclose(f);
    return 0;
}
