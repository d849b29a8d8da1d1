// Stand-in until the platform wires it itself: dialog templates named by a
// resource name come from the module's RT_DIALOG resources.
#include "template_lookup.h"

#include "user/dialog_internal.h"

void UseModuleDialogTemplates() {
  w16::user::SetDialogTemplateLookup(
      [](HINSTANCE instance, LPCSTR name) -> std::optional<std::vector<BYTE>> {
        HRSRC info = FindResource(instance, name, RT_DIALOG);
        if (!info) return std::nullopt;
        HGLOBAL data = LoadResource(instance, info);
        const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
        if (!bytes) return std::nullopt;
        std::vector<BYTE> copy(bytes, bytes + SizeofResource(instance, info));
        FreeResource(data);
        return copy;
      });
}
