// Public header of the drawing component: the surface TZiVAD, TMyShape and the shape classes.
#pragma once

#include "cad/Types.h"
#include "cad/Geometry.h"
#include "cad/Shapes.h"
#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "cad/Version.h"
