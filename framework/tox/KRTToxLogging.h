#pragma once

#include <QLoggingCategory>

// The token library logs on its own category; it does not depend on the framework core.
Q_DECLARE_LOGGING_CATEGORY(lcWrenloTox)
