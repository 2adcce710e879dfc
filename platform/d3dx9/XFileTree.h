// Layer-internal: the syntax of a text .x file as a tree of data objects, before any meaning is
// given to them (see XFile.h for the records read from it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx9::xfile {

// A number or a string in an object's data, in file order.
struct Value {
    double number = 0;
    int string = -1;  // index into Node::strings, or -1 for a number
    int line = 0;
};

// A data object (`Type [name] { ... }`) or a reference to one (`{ name }`).
struct Node {
    std::string type;  // empty for a reference
    std::string name;  // may be empty
    bool reference = false;
    int line = 0;
    std::vector<Value> values;
    std::vector<std::string> strings;
    std::vector<Node> children;
};

struct ReadError;

// Splits the file into its top-level objects, template declarations left out. False with the line
// and reason in `error` for a file that is not a text .x file or is malformed.
bool ParseTree(const std::uint8_t* bytes, std::size_t size, std::vector<Node>* roots, ReadError* error);

}  // namespace d3dx9::xfile
