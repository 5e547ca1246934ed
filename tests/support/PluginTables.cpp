#include <KRTSchemaSteps.h>

// Linked into every test and benchmark of the plug-in: the databases they open get the
// plug-in's tables, as those the host opens once the module is loaded.
namespace {
const bool registered = [] {
    KRTSchemaSteps::registerWithStore();
    return true;
}();
} // namespace
