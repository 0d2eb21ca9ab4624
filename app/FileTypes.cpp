// The file-type options: each sets the file list's pattern, and nothing else.
#include "app/FileTypes.h"

#include "app/Form1.h"

namespace app {

void Form1::oAll_Click() { File1.SetPattern(kAllFormatsPattern); }
void Form1::oBmp_Click() { File1.SetPattern(L"*.bmp"); }
void Form1::oDib_Click() { File1.SetPattern(L"*.dib"); }
void Form1::oGif_Click() { File1.SetPattern(L"*.gif"); }
void Form1::Ojpg_Click() { File1.SetPattern(L"*.jpg"); }
void Form1::oPcx_Click() { File1.SetPattern(L"*.pcx"); }
void Form1::oRle_Click() { File1.SetPattern(L"*.rle"); }
void Form1::oTga_Click() { File1.SetPattern(L"*.tga"); }

}  // namespace app
