#pragma once

class QNetworkAccessManager;
class QObject;
class QThread;

namespace orv::http {

// A thread of its own, with its own access manager, for streamed replies read piece by piece:
// the network hands every piece to the thread of the manager that made the request, and a
// fast stream on the GUI thread's manager costs the GUI thread one event per piece. Started on
// first use; stopped, with everything adopted into it, when the application object goes.

// Call on the GUI thread.
QThread *streamThread();
// The stream thread's access manager; call in that thread only.
QNetworkAccessManager &streamManager();
// In the stream thread: the object (of that thread, without a parent) is deleted there when the
// thread stops, before its access manager, unless it was deleted before.
void adoptIntoStreamThread(QObject *object);

} // namespace orv::http
