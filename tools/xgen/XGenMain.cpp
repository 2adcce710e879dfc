// xgen DESCRIPTION.txt OUT.x: writes a simple skinned model as a text .x file (format in XGen.h).
#include <fstream>
#include <iostream>

#include "framework/DataFileError.h"
#include "platform/win32/WholeFile.h"
#include "tools/xgen/XGen.h"

// Exit code 2 marks a usage error; every failure below returns 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: xgen DESCRIPTION.txt OUT.x\n";
        return 2;
    }
    std::string description;
    if (const int error = platform::ReadWholeFile(argv[1], description); error != 0) {
        std::cerr << "xgen: " << platform::DescribeReadError(argv[1], error) << '\n';
        return 1;
    }
    std::string text;
    const std::string error = xgen::Generate(description, text);
    if (!error.empty()) {
        // Generate's message already carries its own line number, so 0 goes as the line argument.
        std::cerr << "xgen: " << gmlib::HostFileErrorLine(argv[1], 0, error) << '\n';
        return 1;
    }
    // Binary mode keeps newlines from turning into CRLF on Windows.
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    // Checked after the write so a failed open and a failed write both land here.
    if (!out) {
        std::cerr << "xgen: " << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
