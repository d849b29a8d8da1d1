// F1 in the worksheet dialogs reaches the help target with the dialog's
// topic.
#include "dialog_fixture.h"
