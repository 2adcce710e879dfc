// The arena of one match, as the battle holds it.
#pragma once

#include "framework/SmartPtr.h"
#include "game/stages/FieldServices.h"
#include "graphics/Math.h"

namespace game {

class IField {
public:
    virtual ~IField() = default;
    virtual int GetFieldNo() const = 0;
    // A new stage of the same kind sharing meshes, effects, parameters and height map.
    virtual gmlib::smart_ptr<IField> Clone() const = 0;
    // Meshes, props and effects from "field/NN/": 0, or 1 when its "param.txt" does not parse (a
    // box named it): the stage cannot be played.
    virtual int Load(IFieldFileLoader* loader) = 0;
    // "param.txt" of the loader's current folder: 0; 1 when it cannot be read (named on standard
    // error); 2 when it does not parse (named on standard error and in a message box).
    virtual int LoadParam(IFieldFileLoader* loader) = 0;
    virtual void Reset() = 0;
    virtual void Draw() = 0;
    virtual void DrawProps() = 0;
    virtual void Update() = 0;
    virtual void Step() = 0;
    virtual int GetFrame() const = 0;
    virtual dxlib::Vector3 GetStartPosition(int side) = 0;
    // The light record: a normalised direction and a fourth value; valid for the stage's life.
    virtual const float* GetDrawInfo() const = 0;
    // Heights for a body of radius r at pos; 100.0 for a wall or outside the stage.
    virtual float GetHeight(const dxlib::Vector3& pos, float r) const = 0;
    virtual float GetHeight2(const dxlib::Vector3& pos, float r) const = 0;
    virtual float GetFloorHeight(const dxlib::Vector3& pos) const = 0;
    // Draws the stage from above into a new height map, on the CPU so that it is the same on every
    // machine and graphics back end; 0.
    virtual int BuildHeightMap() = 0;
};

// The stage of number 0..7; empty for any other number.
gmlib::smart_ptr<IField> CreateField(int number);

}  // namespace game
