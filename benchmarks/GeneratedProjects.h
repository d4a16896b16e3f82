#pragma once
// Generated projects of the shapes whose documentation grew fastest with
// their size: a chain of calls, one routine calling many, a mesh of calls
// (each routine calls the next five), a chain of units, a chain of classes
// (each overriding its ancestor's virtual method), a mesh of units (each
// using the up to 64 units before it and calling a routine of each),
// statements nested in one routine, routines nested in routines, and one
// variable referenced all over (each routine reads and writes it on ten
// lines). Used by
// the site-size benchmark and, at a small scale, by the tests of its bounds.
//
// Routines have the few lines of real ones (a comment, a local variable, a
// statement or two), so that the size of the source is not all headers.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orl::generated {

enum class TShape {
    CallChain,
    FanOut,
    CallMesh,
    UnitChain,
    UnitMesh,
    ClassChain,
    NestedStatements,
    NestedRoutines,
    HotVariable,
};

struct TShapeName {
    TShape Shape;
    const char* Name;
};

inline const std::vector<TShapeName>& AllShapes() {
    static const std::vector<TShapeName> Shapes = {
        {TShape::CallChain, "call chain"},         {TShape::FanOut, "fan-out"},
        {TShape::CallMesh, "call mesh"},           {TShape::UnitChain, "unit chain"},
        {TShape::UnitMesh, "unit mesh"},
        {TShape::ClassChain, "class chain"},       {TShape::NestedStatements, "nested statements"},
        {TShape::NestedRoutines, "nested routines"},
        {TShape::HotVariable, "hot variable"},
    };
    return Shapes;
}

namespace detail {

inline std::string Routine(const std::string& Name, const std::vector<std::string>& Calls) {
    std::string S = "{ " + Name + " adds one to its value and hands it on. }\n";
    S += "procedure " + Name + "(Value: Integer);\nvar\n  Next: Integer;\nbegin\n  Next := Value + 1;\n";
    for (const std::string& C : Calls) S += "  if Next > 0 then\n    " + C + "(Next);\n";
    return S + "end;\n\n";
}

inline std::string Name(const char* Prefix, int I) { return Prefix + std::to_string(I); }

inline void Write(const std::filesystem::path& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text;
}

}  // namespace detail

// Writes the project of Shape with N of its parts into Folder (made when
// missing); returns the path of its main file.
inline std::string WriteProject(TShape Shape, int N, const std::filesystem::path& Folder) {
    using namespace detail;
    std::filesystem::create_directories(Folder);
    std::string Main = "program Gen;\n\n";
    std::string Body = "  P0(1);\n";
    switch (Shape) {
        case TShape::CallChain:
            for (int I = N - 1; I >= 0; --I)
                Main += Routine(Name("P", I), I + 1 < N ? std::vector<std::string>{Name("P", I + 1)}
                                                        : std::vector<std::string>{});
            break;
        case TShape::FanOut: {
            std::vector<std::string> Calls;
            for (int I = 0; I < N; ++I) {
                Main += Routine(Name("Q", I), {});
                Calls.push_back(Name("Q", I));
            }
            Main += Routine("P0", Calls);
            break;
        }
        case TShape::CallMesh:
            for (int I = N - 1; I >= 0; --I) {
                std::vector<std::string> Calls;
                for (int J = I + 1; J < N && J <= I + 5; ++J) Calls.push_back(Name("P", J));
                Main += Routine(Name("P", I), Calls);
            }
            break;
        case TShape::UnitChain:
            for (int I = 0; I < N; ++I) {
                std::string U = "unit " + Name("U", I) + ";\n\ninterface\n\n";
                if (I > 0) U += "uses " + Name("U", I - 1) + ";\n\n";
                U += "procedure " + Name("P", I) + "(Value: Integer);\n\nimplementation\n\n";
                U += Routine(Name("P", I), I > 0 ? std::vector<std::string>{Name("P", I - 1)}
                                                 : std::vector<std::string>{});
                Write(Folder / (Name("U", I) + ".pas"), U + "end.\n");
            }
            Main += "uses " + Name("U", N - 1) + ";\n\n";
            Body = "  " + Name("P", N - 1) + "(1);\n";
            break;
        case TShape::UnitMesh:
            for (int I = 0; I < N; ++I) {
                std::string U = "unit " + Name("U", I) + ";\n\ninterface\n\n";
                std::vector<std::string> Calls;
                for (int J = std::max(0, I - 64); J < I; ++J) Calls.push_back(Name("P", J));
                if (I > 0) {
                    U += "uses";
                    for (int J = std::max(0, I - 64); J < I; ++J) U += (J > std::max(0, I - 64) ? ", " : " ") + Name("U", J);
                    U += ";\n\n";
                }
                U += "procedure " + Name("P", I) + "(Value: Integer);\n\nimplementation\n\n";
                U += Routine(Name("P", I), Calls);
                Write(Folder / (Name("U", I) + ".pas"), U + "end.\n");
            }
            Main += "uses " + Name("U", N - 1) + ";\n\n";
            Body = "  " + Name("P", N - 1) + "(1);\n";
            break;
        case TShape::ClassChain:
            Main += "type\n";
            for (int I = 0; I < N; ++I) {
                Main += "  { Level " + std::to_string(I) + " of the chain. }\n";
                Main += "  " + Name("TC", I) + " = class" + (I > 0 ? "(" + Name("TC", I - 1) + ")" : "") + "\n";
                Main += "  public\n    procedure " + Name("M", I) + "(Value: Integer);\n";
                Main += std::string("    procedure Run(Value: Integer); ") + (I > 0 ? "override" : "virtual") + ";\n  end;\n\n";
            }
            for (int I = 0; I < N; ++I) {
                Main += Routine(Name("TC", I) + "." + Name("M", I), {});
                Main += Routine(Name("TC", I) + ".Run", {});
            }
            Body = "  " + Name("TC", N - 1) + ".Create." + Name("M", N - 1) + "(1);\n";
            break;
        case TShape::NestedStatements:
            Main += "procedure P0(Value: Integer);\nbegin\n";
            for (int I = 0; I < N; ++I) Main += "if Value > " + std::to_string(I) + " then begin\nInc(Value);\n";
            for (int I = 0; I < N; ++I) Main += "end;\n";
            Main += "end;\n\n";
            break;
        case TShape::NestedRoutines:
            for (int I = 0; I < N; ++I)
                Main += "{ Level " + std::to_string(I) + " of the nesting. }\nprocedure " + Name("P", I) +
                        "(Value: Integer);\nvar\n  Next: Integer;\n";
            for (int I = N - 1; I >= 0; --I) {
                Main += "begin\n  Next := Value + 1;\n";
                if (I + 1 < N) Main += "  " + Name("P", I + 1) + "(Next);\n";
                Main += "end;\n\n";
            }
            break;
        case TShape::HotVariable:
            Main += "var\n  Hot: Integer;\n\n";
            for (int I = N - 1; I >= 0; --I) {
                Main += "{ " + Name("P", I) + " adds to Hot. }\nprocedure " + Name("P", I) + "(Value: Integer);\nbegin\n";
                for (int J = 0; J < 10; ++J) Main += "  Hot := Hot + Value;\n";
                Main += "end;\n\n";
            }
            break;
    }
    Main += "begin\n" + Body + "end.\n";
    const std::filesystem::path Path = Folder / "Gen.dpr";
    Write(Path, Main);
    return Path.string();
}

// The bytes of the Pascal sources in Folder (not below it).
inline std::uintmax_t SourceBytes(const std::filesystem::path& Folder) {
    std::uintmax_t Bytes = 0;
    for (const auto& E : std::filesystem::directory_iterator(Folder)) {
        const std::string Ext = E.path().extension().string();
        if (E.is_regular_file() && (Ext == ".dpr" || Ext == ".pas")) Bytes += E.file_size();
    }
    return Bytes;
}

}  // namespace orl::generated
