// A stand-in browser for the OpenURL test: url_stand_in.exe OUTPUT URL writes the URL it was
// given into OUTPUT, whole (through a temporary file renamed into place).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: url_stand_in OUTPUT URL\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::filesystem::path partial = output.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << argv[2];
        if (!out) return 1;
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    return error ? 1 : 0;
}
