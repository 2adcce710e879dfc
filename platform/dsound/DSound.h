// The DirectSound stand-in: IDirectSound8 and IDirectSoundBuffer on the layer's own mixer.
#pragma once

#include "platform/dsound/DSoundTypes.h"
#include "platform/dsound/DirectSound8.h"
#include "platform/dsound/DirectSoundBuffer.h"
