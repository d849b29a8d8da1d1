// Dialog templates by name from the modules' resources, for the tests.
#ifndef PROGRESS_TEMPLATE_LOOKUP_H
#define PROGRESS_TEMPLATE_LOOKUP_H

void UseModuleDialogTemplates();

#endif  // PROGRESS_TEMPLATE_LOOKUP_H
