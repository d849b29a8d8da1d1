// The Windows 3.1 API as this platform provides it. Each area has its own
// sub-header; constants are #defines so that the resource compiler can read
// them, and declarations sit under #ifndef RC_INVOKED.
#ifndef W16_WINDOWS_H
#define W16_WINDOWS_H

#include <w16/types.h>
#include <w16/module.h>
#include <w16/kernel_memory.h>
#include <w16/atoms.h>
#include <w16/modules.h>
#include <w16/resources.h>
#include <w16/profile.h>
#include <w16/files.h>
#include <w16/strings.h>
#include <w16/rect.h>
#include <w16/system.h>
#include <w16/gdi.h>
#include <w16/gdi_palette.h>
#include <w16/gdi_text.h>
#include <w16/gdi_api.h>
#include <w16/print.h>
#include <w16/gdi_metafile.h>
#include <w16/gdi_text_api.h>
#include <w16/user_window.h>
#include <w16/user_message.h>
#include <w16/user_input.h>
#include <w16/user_metrics.h>
#include <w16/user_menu.h>
#include <w16/user_mdi.h>
#include <w16/user_dialog.h>
#include <w16/user_controls.h>
#include <w16/user_paint.h>
#include <w16/user_scroll.h>
#include <w16/user_caret.h>
#include <w16/user_cursor.h>
#include <w16/user_clipboard.h>
#include <w16/user_help.h>

#endif  // W16_WINDOWS_H
