// Prepare mode's lines on standard output, which the outside launcher reads;
// each is flushed at once.
#pragma once

#include <string>

namespace tf {

// "progress 0.40 Checking your ROM"
void print_progress(double fraction, const std::string& text);
// "wrong-input game <message>": what is wrong with the file the user gave.
void print_wrong_input(const std::string& message);
void print_line(const std::string& message);

}  // namespace tf
