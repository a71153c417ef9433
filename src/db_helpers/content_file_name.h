#pragma once

#include <QString>

namespace orv {

// The one rule that turns a content database's download address into its file name in the
// documents folder. The download, the existence test and the services that open the file all
// use it, so they always agree on the file.
//
// The name is the address's last path segment, percent-decoded, when that is a plain file
// name: not empty, at most 235 bytes in UTF-8, no separators, no "..", no drive or colon, no
// Windows device name, nothing Windows cannot store, and none of the application's own
// databases (or their journals). Otherwise defaultName
// (checked by the same rule); empty when neither is usable.
//
// defaultName also says which content database the address is for when it is one of theirs
// ("message-zh.db", "message-en.db", "message-crossrefs.db", "bible-ckjv.db", "bible-kjv.db").
// Each of them keeps to names of its own: a name that is another one's default name, or that
// the other one's stored address gives too, is not taken, and the default name is used. The
// message text databases take a name from their address only when it ends in ".db".
QString contentFileName(const QString &url, const QString &defaultName);
// Whether a bare name passes the rule above.
bool isPlainContentFileName(const QString &name);
// Whether the name is the file of one of the content databases by their stored addresses now
// (compared without letter case).
bool isContentFileNameInUse(const QString &name);

} // namespace orv
