// The Direct3D 9 stand-in, whole: include this from code above the layer.
#pragma once

#include "platform/d3d9/Buffer.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/Resource.h"
#include "platform/d3d9/VertexDeclaration.h"
