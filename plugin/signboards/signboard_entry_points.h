#pragma once
// The signboard operations of the exported class: the library's manager window, picking a
// library item, and editing a placed signboard. Each switches to the plug-in's resources for
// its dialogs.

class CWnd;

namespace KORAXAppLabel {

class CLabelProc;

// Shows the library's manager window over parent, with callbacks for its menus.
void ManageSignboards(CLabelProc& callbacks, CWnd* parent);
// Lets the user pick a library item and writes it into picLabel (a CLabelProc::PicLabel), its
// picture relative to the library's picture folder. False when parent or picLabel is null or
// nothing was picked.
bool SelectSignboard(CWnd* parent, void* picLabel);
// Edits picLabel (a CLabelProc::PicLabel) in the configuration dialog; on OK writes it back.
// False when parent or picLabel is null or the dialog is cancelled.
bool EditSignboard(CWnd* parent, void* picLabel);

}  // namespace KORAXAppLabel
