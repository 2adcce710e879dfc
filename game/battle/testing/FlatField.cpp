/*
 * Builds the test stage's height function and start positions; Clone copies the whole field,
 * including any height function a test replaced.
 */
#include "game/battle/testing/FlatField.h"

#include <cmath>

namespace game::testing {

FlatField::FlatField(float halfSize)
    : height([halfSize](const dxlib::Vector3& pos, float) {
          return std::fabs(pos.x) <= halfSize && std::fabs(pos.z) <= halfSize ? 0.0f : 100.0f;
      }),
      start{{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 5.0f}} {}

gmlib::smart_ptr<IField> FlatField::Clone() const {
    return gmlib::smart_ptr<IField>(new FlatField(*this));
}

}  // namespace game::testing
