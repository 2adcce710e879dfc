// The body models of the characters, each loaded once per run with its animation image and its
// outline and time-curve file, and kept for every later match: players take clones of them.
// No lock: the characters' resource loading asks for models on one thread at a time.
#pragma once

#include <vector>

#include "framework/FileLoader.h"
#include "framework/SmartPtr.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game {

using CharacterMeshCache = std::vector<gmlib::smart_ptr<SkinMeshPlayer>>;

// The process's cache, made on first use, released at exit.
CharacterMeshCache& GetCharacterMeshCache();

// The model of character `id`: on the first request "output.x", its animation image "output.xa"
// and its outline file "output.xp" are read through `loader` (its current folder is the
// character's). A model or animation image that does not load is reported in an error box (the
// file name, caption "error"; why, for its author, on standard error) and gives an empty pointer; the entry
// stays empty and a later request tries again. Later requests answer the cached model whatever loader they
// pass.
gmlib::smart_ptr<SkinMeshPlayer> GetCharacterMesh(CharacterMeshCache& cache, int id,
                                                  common::IFileLoader* loader);

}  // namespace game
