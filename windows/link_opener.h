#pragma once

#include <QUrl>
#include <functional>

namespace sortilex {

// Hands a mail or web address to the desktop, which opens it outside the
// program. Whether that worked is not looked at.
using TLinkOpener = std::function<void(const QUrl& link)>;

// The desktop's own opener.
void OpenOnDesktop(const QUrl& link);

}  // namespace sortilex
