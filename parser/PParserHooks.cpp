#include "parser/PParserHooks.h"

#include "parser/PCloneCode.h"

namespace orl {

ICloneCodeRecorder* CloneCodeRecorder() { return RunCloneCodeManager(); }

}  // namespace orl
