#pragma once
// Names with a fixed meaning for the analysis (form properties and their
// values, framework classes, Create/Free, Self/Result/Sender, the relational
// operators). They are interned once per run, right after the run's string
// tables are made, and kept as keys so that parser and passes recognise them
// by one integer comparison. This is the one list of such keys: every part
// of the engine that compares with a fixed name reads it here.

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/Virelan.StringTable.h"
#include "source/PSourceRun.h"

namespace orl {

// Names of the case-insensitive table, in registration order.
enum class TKnownName : std::uint8_t {
    Action, AfterConstruction, Align, BeforeDestruction, BorderIcons, BorderStyle, BsDialog,
    BsNone, BsSingle, BsSizeable, BsSizeToolWin, BsToolWindow, Caption, Create,
    DataModuleClose, DataModuleDestroy, Destroy, Dummy, E, Exception, Execute, Exit, False,
    FocusControl, FontName, Format, FormClose, FormDestroy, FormStyle, Free, FreeAndNil,
    FsMDIChild, FsMDIForm, FsNormal, FsStayOnTop, Height, HelpContext, Helper, Hint, Index,
    Item, Left, ModalResult, Name, OnClick, OpEqual, OpGreater, OpGreaterEqual, OpLess,
    OpLessEqual, OpNotEqual, ParentShowHint, PoDefault, PoDefaultPosOnly, PoDefaultSizeOnly,
    PoDesigned, PoDesktopCenter, Pointer, PoMainFormCenter, PoOwnerFormCenter,
    PoScreenCenter, Position, Register, Release, Result, Self, Sender, ShortCut,
    ShowAccelChar, ShowHint, T, TabOrder, TabStop, TBevel, TButton, TButtonControl,
    TComponent, TControl, TCustomCheckBox, TCustomStaticText, TDataModule, TForm,
    TFormatSettings, TLabel, TList, TMenuItem, Top, True, TRadioButton, TSpeedButton,
    TStaticText, TStringList, TThread, TWebModule, Width, X,
    Count_
};
inline constexpr int KnownNameCount = static_cast<int>(TKnownName::Count_);

// Texts of the case-sensitive table (constant values), in registration order.
enum class TKnownValue : std::uint8_t {
    False, True, OpEqual, OpGreater, OpGreaterEqual, OpLess, OpLessEqual, OpNotEqual, Unknown,
    Count_
};
inline constexpr int KnownValueCount = static_cast<int>(TKnownValue::Count_);

// The lower-case text of a name and the exact text of a value.
std::string_view KnownNameText(TKnownName Name);
std::string_view KnownValueText(TKnownValue Value);

// Interns every name into Names (case-insensitive) and every value text into
// Values (case-sensitive) without looking them up first, and keeps the keys.
// Called once per run on the run's fresh tables; the keys are the run's.
void RegisterKnownNameKeys(TSourceRun& Run, TStringTable& Names, TStringTable& Values);
// Back to -1 everywhere for a run (a new run starts so).
void ResetKnownNameKeys(TSourceRun& Run);

namespace detail {
// The keys of the run (-1 until registered).
struct TKnownKeys {
    std::array<std::int32_t, KnownNameCount> Names;
    std::array<std::int32_t, KnownValueCount> Values;
    TKnownKeys() {
        Names.fill(-1);
        Values.fill(-1);
    }
};
}  // namespace detail

// The key of a name or value in a run; -1 before registration.
inline std::int32_t KnownKey(TSourceRun& Run, TKnownName Name) {
    return Run.Parts().Get<detail::TKnownKeys>().Names[static_cast<std::size_t>(Name)];
}
inline std::int32_t KnownValueKey(TSourceRun& Run, TKnownValue Value) {
    return Run.Parts().Get<detail::TKnownKeys>().Values[static_cast<std::size_t>(Value)];
}

}  // namespace orl
