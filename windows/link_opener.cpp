#include "windows/link_opener.h"

#include <QDesktopServices>

namespace sortilex {

void OpenOnDesktop(const QUrl& link) { QDesktopServices::openUrl(link); }

}  // namespace sortilex
