// The text viewer: a text file shown in a full-width window (rows 2-22)
// where it can be read, searched, edited, given a new name and written
// back. Reports show their screen destination with it:
//
//   HPRN2();
//   if (st().IMPARC == 2) PE(st().CFILE);  // "\VEKTORA\VEKTXT\BALPRU.TXT"
//
// Keys besides the editor's own: Alt+S search, Alt+A search again, Alt+W
// write, Ctrl+W write and leave, Esc or Alt+X leave (asking when the text
// changed), Alt+O new name, Alt+F show the name, F1 or Alt+H help, Ins or
// Alt+I insert mode. A new name is a plain name in the report folder
// \VEKTORA\VEKTXT\; nothing else can be written through it.
#pragma once
#include <string>
#include <string_view>

namespace vek {

// `file` in the program's backslash form, found without regard to case; a
// plain name stands in this workstation's work folder. "" is "Sin_Nomb";
// a name without an extension gets ".txt".
void PE(std::string_view file);
// The same viewer on a file of this machine (a scratch copy), shown as
// `shown_name`.
void view_file(const std::string& real_path, std::string_view shown_name);

}  // namespace vek
