#pragma once
// The one place the OpenGL ES 3.0 API is included from: the same API the game draws with on
// Android phones, which Mesa provides on the desktop.

#include <GLES3/gl3.h>
