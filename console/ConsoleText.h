#pragma once
// Everything the console program writes to standard output and standard
// error passes through a filter that shows control characters escaped.

#include "foundation/ControlText.h"
