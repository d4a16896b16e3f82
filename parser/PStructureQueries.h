#pragma once
// What the parser context asks of the control structures on its structure
// stack. The structures belong to the code model's statement structures;
// their builder installs these queries, so the context needs no knowledge
// of the structure classes. Without them the context keeps the stack but
// answers no structure question (false).

namespace orl {

class TStructure;

enum class TStructureKind { Other, If, Case, CaseLabel, For, Repeat, While };

struct TStructureQueries {
    TStructureKind (*KindOf)(const TStructure* S) = nullptr;
    bool (*HasElseBlock)(const TStructure* S) = nullptr;
    // Appends S to the child structures of its parent block when it has one.
    void (*AppendToParentBlock)(TStructure* S) = nullptr;
};

TStructureQueries& StructureQueries();

}  // namespace orl
