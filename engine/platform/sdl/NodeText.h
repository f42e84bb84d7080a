#pragma once
// Reading the scene tree as text: class names and label strings, for the
// headless dump and the script driver's expectations.

#include <string>

namespace engine {

class Node;

// The node's dynamic class, demangled, without the engine's namespace.
std::string nodeClassName(const Node& node);
// The text a label node shows; false for nodes that are not labels.
bool nodeLabelText(const Node& node, std::string& text);

}  // namespace engine
