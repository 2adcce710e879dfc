#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field02.h"
#include "game/stages/Field04.h"

namespace game {

gmlib::smart_ptr<IField> CreateField(int number) {
    switch (number) {
        case 0:
            return gmlib::smart_ptr<IField>(new field00::CField());
        case 1:
            return gmlib::smart_ptr<IField>(new field01::CField());
        case 2:
            return gmlib::smart_ptr<IField>(new field02::CField());
        case 4:
            return gmlib::smart_ptr<IField>(new field04::CField());
        default:
            // 3, 5, 6 and 7 are not built yet; anything outside 0..7 is no stage.
            return gmlib::smart_ptr<IField>();
    }
}

}  // namespace game
