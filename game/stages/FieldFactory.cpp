/*
 * Maps a stage number to a newly built stage: 0 through 7 each create that numbered stage's CField
 * behind an IField smart pointer held by the caller.
 */
#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field02.h"
#include "game/stages/Field03.h"
#include "game/stages/Field04.h"
#include "game/stages/Field05.h"
#include "game/stages/Field06.h"
#include "game/stages/Field07.h"

namespace game {

gmlib::smart_ptr<IField> CreateField(int number) {
    switch (number) {
        case 0:
            return gmlib::smart_ptr<IField>(new field00::CField());
        case 1:
            return gmlib::smart_ptr<IField>(new field01::CField());
        case 2:
            return gmlib::smart_ptr<IField>(new field02::CField());
        case 3:
            return gmlib::smart_ptr<IField>(new field03::CField());
        case 4:
            return gmlib::smart_ptr<IField>(new field04::CField());
        case 5:
            return gmlib::smart_ptr<IField>(new field05::CField());
        case 6:
            return gmlib::smart_ptr<IField>(new field06::CField());
        case 7:
            return gmlib::smart_ptr<IField>(new field07::CField());
        // Any other number, negative ones included, gives an empty pointer, which callers must
        // check before use.
        default:
            return gmlib::smart_ptr<IField>();
    }
}

}  // namespace game
