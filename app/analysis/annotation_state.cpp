// The annotation state and its values at start-up.
#include "annotation.h"

AnnotationState Annotation = {
    1,  // current plane: plane 2
    0,  // pen size index
    1,  // pen width
    0,  // tool
    0,  // click count
    {0, 0}, {0, 0}, {0, 0},
    HDC(), HWND(), 0,
    HDC(), HWND(), HPEN(), nullptr, 0,
};
