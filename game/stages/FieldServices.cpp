#include "game/stages/FieldServices.h"

namespace game {

namespace {
IFieldHost* fieldHost = nullptr;
FieldSettings fieldSettings;
IFieldResourceLoader* fieldResources = nullptr;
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
const FieldSettings& GetFieldSettings() {
    return fieldSettings;
}
void SetFieldResourceLoader(IFieldResourceLoader* resources) {
    fieldResources = resources;
}
IFieldResourceLoader* GetFieldResourceLoader() {
    return fieldResources;
}

}  // namespace game
