/*
 * Passes the command-line arguments after the program name to xatool::Run and exits with its
 * result.
 */
#include <iostream>

#include "tools/xatool/XaTool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const int result = xatool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return result;
}
