#pragma once
// Passes over one statement without reading it: from its first token to the
// token that ends it (";", or the end, else, until, except or finally of the
// block around it), which is left as the next token. The statement's own
// structure is followed (begin ... end, if ... then ... else, loops, case,
// try, repeat ... until, anonymous methods in its expressions), so a
// statement holding others is passed over whole. Never raises: a text that
// ends early ends the pass.

namespace orl {

class TStatementBuf;

void SkipStatementTokens(TStatementBuf& Buf);

}  // namespace orl
