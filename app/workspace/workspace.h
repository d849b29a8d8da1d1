// The image workspace's interface for the rest of the program.
#ifndef PEXAL_WORKSPACE_H
#define PEXAL_WORKSPACE_H

#include "copies.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
#include "resource.h"
#include "state.h"
#include "status.h"
#include "tools.h"
#include "utilities.h"

#endif  // PEXAL_WORKSPACE_H
