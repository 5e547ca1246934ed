#include "DLBundle.h"

// The host's own bundles exist as soon as the host library is loaded.
namespace {
const bool kHostBundlesRegistered = [] {
    DLBundle::registerBundle(QStringLiteral("com.wrenlo.host"), QStringLiteral(":/bundles/com.wrenlo.host"),
                             {QStringLiteral("DL*"), QStringLiteral("GW*"), QStringLiteral("MC*")});
    DLBundle::registerBundle(QStringLiteral("com.crmhost.DLViews"), QStringLiteral(":/bundles/com.crmhost.DLViews"));
    return true;
}();
} // namespace
