// The form-file parser: object trees, properties, event handlers, collections,
// inherited forms and the DFM syntax errors, as golden dumps over fixture
// form files (tests/fixtures/parser/dfm/*.golden, compared by the golden
// runner) read against one small set of classes, plus the cases that need a
// look at single values.

#include "parser/PDfmPars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "foundation/Exceptions.h"
#include "parser/PBasPars.h"
#include "parser/PCodPars.h"
#include "predefined/PPreDef.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/parser/GoldenDumps.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

namespace fs = std::filesystem;

const char* kBorderStyles[] = {"", "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const char* kFormStyles[] = {"", "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
const char* kPositions[] = {"",
                            "poDesigned",
                            "poDefault",
                            "poDefaultPosOnly",
                            "poDefaultSizeOnly",
                            "poScreenCenter",
                            "poDesktopCenter",
                            "poMainFormCenter",
                            "poOwnerFormCenter"};

// The classes the form files of the fixtures refer to: the unit Unit1
// (module 0) declares TForm1 and TForm2 (inherited from TForm1), the unit
// DataMod (module 2, in the interface uses list) declares DataModule2, the
// unit Reports (module 3, in the implementation uses list) declares Report1.
class TDfmForms : public TParserRunState {
public:
    TDfmForms() {
        StartRun(TCompilerVersion::D7);
        Build();
    }
    ~TDfmForms() {
        Parser.reset();
        EndRun();
    }

    // A fresh run for another target, with the same classes.
    void Restart(TCompilerVersion Target) {
        Parser.reset();
        Classes.clear();
        Members.clear();
        Uses = TModuleUsesLists();
        StartRun(Target);
        Build();
    }
    void Build() {
        // The symbol table starts from the predefined names of the last
        // load, which point into the pools another test may have filled.
        ClearPredefinedNameKeys(*TestRun);
        Main.Index = 0;
        Main.ModuleName = "Unit1";
        Services.Modules[0] = &Main;
        Uses.UsesIntf->SL().AddObject("DataMod", ModIndexObject(2));
        Uses.StatusUsesIntf->Add(nullptr);
        Uses.UsesImpl->SL().AddObject("Reports", ModIndexObject(3));
        Uses.StatusUsesImpl->Add(nullptr);
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Unit1", nullptr, Uses, Main.Interfaced);

        TPascalType* form = Class("TForm", 4, nullptr);
        Class("TButton", 4, nullptr);
        Class("TPanel", 4, nullptr);
        Class("TDBGrid", 4, nullptr);
        Form1Type = Class("TForm1", 0, form);
        for (const char* field : {"Button1", "Panel1", "DBGrid1", "Edit1"}) Member(Form1Type, field, true);
        for (const char* method : {"Button1Click", "FormCreate", "Unused"}) Member(Form1Type, method, false);
        TPascalType* form2 = Class("TForm2", 0, Form1Type);
        Member(form2, "Button2", true);
        Member(form2, "Button2Click", false);
        TPascalType* dataModule = Class("TDataModule2", 2, nullptr);
        Variable("DataModule2", 2, dataModule);
        Variable("Report1", 3, dataModule);
    }
    TPascalType* Class(const char* Name, TModIndex Module, TPascalType* Ancestor) {
        TPascalType* type = NewPooledType(*TestRun, Name, TLoc{Module, 1}, efInterfaced_Scope, ktClass);
        type->SetOwner(Ancestor);
        G().AllIds().TypesList->AddId(type);
        Parser->Finder().AddSymbol(type);
        Classes.push_back(type);
        return type;
    }
    void Member(TPascalType* Owner, const char* Name, bool IsField) {
        TAbsBaseElement* member =
            IsField ? static_cast<TAbsBaseElement*>(
                          NewPooledField(*TestRun, Name, TLoc{0, 2}, efModuleGlobal_Scope, efPublished_Member, false))
                    : NewPooledStrucProcedure(*TestRun, Name, TLoc{0, 2}, efModuleGlobal_Scope, false, efPublished_Member);
        member->SetOwner(Owner);
        Owner->AddMember(member);
        Members.push_back(member);
    }
    void Variable(const char* Name, TModIndex Module, TPascalType* Type) {
        TPascalVariable* variable = NewPooledVariable(*TestRun, Name, TLoc{Module, 3}, efInterfaced_Scope);
        variable->SetPasType(Type);
        Parser->Finder().AddSymbol(variable);
        Members.push_back(variable);
    }

    // Parses one form file; the error message, or empty.
    std::string ParseDfm(const std::string& Text, TModIndex Module = 0, const std::string& Name = "Unit1.dfm") {
        TDfmParser dfm(G(), &Parser->Finder(), Uses.UsesIntf, Uses.UsesImpl, Uses.StatusUsesIntf, Uses.StatusUsesImpl);
        try {
            dfm.Parse(Text, Module, Name);
        } catch (const EOwnHandledError& e) {
            return e.Message();
        }
        return std::string();
    }

    std::vector<TDfmObject*> AllObjects() {
        std::vector<TDfmObject*> objects;
        auto& pool = TestRun->Pools().DfmObjects;
        for (std::size_t i = 0; i < pool.NumUsed(); ++i) objects.push_back(&pool.At(i));
        return objects;
    }

    std::string Dump() {
        std::ostringstream out;
        const auto& listed = G().AllIds().DfmObjectsList->Items();
        for (TDfmObject* o : AllObjects()) {
            out << std::string(2 * (o->Level() > 0 ? o->Level() - 1 : 0), ' ') << "[" << o->Level() << "] "
                << (o->Name().empty() ? "(item)" : o->Name()) << ": "
                << (o->DfmType() != nullptr ? o->DfmType()->Name() : "-");
            if (o->DfmType() != nullptr && o->DfmType()->DeclarationBeginsLoc().IsUndefined()) out << " (placeholder)";
            out << " module " << o->DeclarationBeginsLoc().Module << " line " << o->DeclarationBeginsLoc().Line;
            if (o->Parent() != nullptr) out << " parent " << NameOf(o->Parent());
            if (o->OwnerForm() != nullptr) out << " form " << NameOf(o->OwnerForm());
            if (o->AncestorForm() != nullptr) out << " ancestor " << NameOf(o->AncestorForm());
            if (o->IsFormInherited()) out << " inherited";
            if (o->IsParent()) out << " isparent";
            if (std::find(listed.begin(), listed.end(), o) == listed.end()) out << " unlisted";
            out << "\n";
            std::string props;
            auto add = [&](const std::string& Text) { props += (props.empty() ? "" : ", ") + Text; };
            if (o->Left() != -32767) add("Left=" + std::to_string(o->Left()));
            if (o->Top() != -32767) add("Top=" + std::to_string(o->Top()));
            if (o->Width() != -32767) add("Width=" + std::to_string(o->Width()));
            if (o->Height() != -32767) add("Height=" + std::to_string(o->Height()));
            if (o->TabOrder() != -1) add("TabOrder=" + std::to_string(o->TabOrder()));
            if (o->HelpContext() != 0) add("HelpContext=" + std::to_string(o->HelpContext()));
            if (o->ShortCut() != 0) add("ShortCut=" + std::to_string(o->ShortCut()));
            if (o->ModalResult() != 0) add("ModalResult=" + std::to_string(o->ModalResult()));
            if (o->BorderStyle() != _bs_NotSet) add(std::string("BorderStyle=") + kBorderStyles[o->BorderStyle()]);
            if (o->FormStyle() != fs_NotSet) add(std::string("FormStyle=") + kFormStyles[o->FormStyle()]);
            if (o->Position() != po_NotSet) add(std::string("Position=") + kPositions[o->Position()]);
            if (o->BorderIcons() != BorderIconsOf({bi_NotSet})) add("BorderIcons=" + std::to_string(o->BorderIcons()));
            if (o->ShowHint()) add("ShowHint");
            if (o->ParentShowHint()) add("ParentShowHint");
            if (o->TabStop()) add("TabStop");
            if (o->ShowAccelChar()) add("ShowAccelChar");
            if (o->HasHint()) add("HasHint");
            if (o->HasOnClickEvent()) add("HasOnClickEvent");
            if (o->HasFocusControl()) add("HasFocusControl");
            if (o->CaptionKeyCS() != 0) add("Caption='" + G().StringTableCS().GetString(o->CaptionKeyCS()) + "'");
            if (o->FontNameKeyCS() != 0) add("FontName='" + G().StringTableCS().GetString(o->FontNameKeyCS()) + "'");
            if (o->ActionKey() != 0) add("Action=" + G().StringTable().GetString(o->ActionKey()));
            const std::string indent(2 * (o->Level() > 0 ? o->Level() - 1 : 0) + 4, ' ');
            if (!props.empty()) out << indent << props << "\n";
            for (int i = 0; i < o->PropValues().Count(); ++i) out << indent << "| " << o->PropValues()[i] << "\n";
        }
        out << "formref:";
        for (TAbsBaseElement* m : Members)
            if (m->FormRef()) out << " " << m->Name();
        out << "\nuses status: intf " << reinterpret_cast<std::intptr_t>(Uses.StatusUsesIntf->GetListValue(0))
            << ", impl " << reinterpret_cast<std::intptr_t>(Uses.StatusUsesImpl->GetListValue(0)) << "\n";
        return out.str();
    }
    static std::string NameOf(const TDfmObject* o) { return o->Name().empty() ? "(item)" : o->Name(); }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    std::unique_ptr<TCodeParser> Parser;
    TPascalType* Form1Type = nullptr;
    std::vector<TPascalType*> Classes;
    std::vector<TAbsBaseElement*> Members;
};

class DfmParserTest : public ::testing::Test, public TDfmForms {};

}  // namespace

// A fixture has one or more "#### dfm Name.dfm M" sections (form file name
// and module index, parsed in order); its dump is preceded by an "error: "
// line for each form file that failed (the first line of the message).
std::string FormFilesDump(const TGoldenFixture& Fixture) {
    TDfmForms forms;
    if (*Fixture.Target != TCompilerVersion::D7) forms.Restart(*Fixture.Target);
    std::string actual;
    for (const TFixtureSection* file : Fixture.All("dfm")) {
        const std::string error = forms.ParseDfm(file->Text, file->Args.size() > 1 ? std::stoi(file->Arg(1)) : 0,
                                                   file->Arg(0));
        if (!error.empty()) actual += "error: " + error.substr(0, error.find('\r')) + "\n";
    }
    return actual + forms.Dump();
}

namespace {

TEST_F(DfmParserTest, SyntaxErrorMessageNamesFileRowAndShowsTheLines) {
    const std::string message = ParseDfm("object Form1: TForm1\r\n  Left = 8\r\n  Columns = <\r\n    foo\r\n", 0,
                                         "Unit1.dfm");
    EXPECT_EQ(message,
              "DFM Syntax error #258 (foo) at Unit1.dfm row 4\r\n\r\n...\r\n"
              "1     object Form1: TForm1\r\n2       Left = 8\r\n3       Columns = <\r\n4         foo\r\n...");
}

TEST_F(DfmParserTest, FormModeAndProgressEndWithTheParseAlsoAfterAnError) {
    std::vector<std::pair<int, int>> calls;
    G().UpdateCounterProc = [&](int Current, int Delta) { calls.emplace_back(Current, Delta); };
    EXPECT_FALSE(ParseDfm("object Form1: TForm1\n  Left = 8\n  object").empty());
    ASSERT_FALSE(calls.empty());
    // The last report covers the line of the error.
    EXPECT_EQ(calls.back().first, 3);
    // A form shows its line but adds nothing to the count of source lines.
    int total = 0;
    for (const auto& call : calls) total += call.second;
    EXPECT_EQ(total, 0);
    // The form was made before the error and stays.
    ASSERT_EQ(G().AllIds().DfmObjectsList->NumItems(), 1);
    // Form mode is off again: a member of the current class is found through
    // the class outside form mode (nothing to check directly but that a new
    // parse starts from nil).
    EXPECT_TRUE(ParseDfm("").empty());
}

TEST_F(DfmParserTest, IntegerValuesKeepTheirTextAndOnlyFittingOnesSetProperties) {
    struct TCase {
        const char* Value;
        int Left;
    } cases[] = {
        {"-8", -8},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"4294967296", -32767},           // beyond 32 bits: the property keeps its default
        {"99999999999999999999", -32767}, // beyond 64 bits
        {"$10", 16},
        {"$0000000100", 256},             // hexadecimal digits beyond eight are read
        {"$100000001", -32767},           // beyond 32 bits however it is written
    };
    for (const auto& c : cases) {
        Restart(TCompilerVersion::D7);
        ASSERT_EQ(ParseDfm(std::string("object Form1: TForm1\n  Left = ") + c.Value + "\nend\n"), "") << c.Value;
        TDfmObject* form = static_cast<TDfmObject*>(G().AllIds().DfmObjectsList->Items().at(0));
        EXPECT_EQ(form->Left(), c.Left) << c.Value;
        ASSERT_EQ(form->PropValues().Count(), 1);
        EXPECT_EQ(form->PropValues()[0], std::string("Left;") + c.Value);
    }
}

// Components and collection items nested so deep that the stack would run
// out end in a syntax error. The parse runs on a thread with a small stack,
// as a worker thread may have, so that the limit comes soon.
TEST_F(DfmParserTest, FarTooDeepNestingIsASyntaxError) {
    auto repeat = [](const std::string& Text, int Count) {
        std::string result;
        for (int i = 0; i < Count; ++i) result += Text;
        return result;
    };
    const std::string texts[] = {
        "object Form1: TForm1\n" + repeat("object Panel1: TPanel\n", 20000) + repeat("end\n", 20001),
        "object Form1: TForm1\n" + repeat("Columns = <\nitem\n", 20000) + repeat("end>\n", 20000) + "end\n",
    };
    for (const std::string& text : texts) {
        Restart(TCompilerVersion::D7);
        std::string error = "thread not started";
        RunOnStack(1024 * 1024, [&] { error = ParseDfm(text); });
        EXPECT_EQ(error.rfind("DFM Syntax error #24 ", 0), 0u) << error.substr(0, 200);
    }
}

}  // namespace
}  // namespace orl::testing_parser
