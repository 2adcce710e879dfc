/*
 * Holds the stage code's host pointer and settings as file-local globals; setters overwrite them,
 * and the host is null until set.
 */
#include "game/stages/FieldServices.h"

namespace game {

namespace {
IFieldHost* fieldHost = nullptr;
FieldSettings fieldSettings;
}  // namespace

void SetFieldHost(IFieldHost* host) {
    fieldHost = host;
}
IFieldHost* GetFieldHost() {
    return fieldHost;
}
void SetFieldSettings(const FieldSettings& settings) {
    fieldSettings = settings;
}
// A reference to the single stored object, so a later SetFieldSettings changes what it shows.
const FieldSettings& GetFieldSettings() {
    return fieldSettings;
}

}  // namespace game
