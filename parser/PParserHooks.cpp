#include "parser/PParserHooks.h"

namespace orl {
namespace {
ICloneCodeRecorder* gCloneCodeRecorder = nullptr;
}  // namespace

ICloneCodeRecorder* CloneCodeRecorder() { return gCloneCodeRecorder; }
void SetCloneCodeRecorder(ICloneCodeRecorder* Recorder) { gCloneCodeRecorder = Recorder; }

}  // namespace orl
