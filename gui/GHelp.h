#pragma once
// The program's help: this platform has no HTML Help viewer, so an installed
// help file ("orl.chm" or "orl.html" beside the program) goes to the
// desktop's handler for its type. The context numbers are kept for a viewer
// that can use them.

class QWidget;

namespace orl {

// False (after saying so) when no help file is installed.
bool ShowHelp(QWidget* Parent, int HelpContext);

}  // namespace orl
