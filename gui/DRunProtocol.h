#pragma once
// The lines a run process and its window exchange over pipes: each a kind
// letter and fields separated by tabs, a field's tabs, line ends and
// backslashes escaped, so that any text of a source or a message passes.
//
//   run -> window   P                 listening: Stop may be signalled
//                   C header module   the progress caption
//                   N current delta   lines parsed (the deltas summed)
//                   D done queued ms  documents done and queued, time left
//                   S 0|1             parse mode, document-writing mode
//                   Q folder          asks whether to erase the folder
//                   R error           the outcome, its status report written
//                   W report          what could not be erased of an old site
//   window -> run   Y | N             the answer to Q

#include <string>
#include <vector>

namespace orl {

std::string RunLine(char Kind, const std::vector<std::string>& Fields);
// The kind and fields of one line (without its line end); false for a line
// that is not one (empty).
bool ParseRunLine(const std::string& Line, char& Kind, std::vector<std::string>& Fields);

}  // namespace orl
