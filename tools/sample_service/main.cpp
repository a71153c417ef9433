// A catalog service with sample content on 127.0.0.1 for running Orvella locally.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

#include "fake_service.h"
#include "sample_agent.h"
#include "sample_content.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvella-sample-service"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port to listen on (default: a free one)."), QStringLiteral("N"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("Write the chosen port into FILE."), QStringLiteral("FILE"));
    parser.addOption(portOption);
    parser.addOption(portFileOption);
    // Prints the help or an error for unknown options and exits the process itself.
    parser.process(app);

    orv::test::FakeService service;
    if (parser.isSet(portOption)) {
        bool ok = false;
        const uint port = parser.value(portOption).toUInt(&ok);
        // The range is checked before the cast, since 65536 would wrap to 0 in a quint16.
        if (!ok || port > 65535 || !service.listenOn(quint16(port))) {
            QTextStream(stderr) << "cannot listen on port " << parser.value(portOption) << Qt::endl;
            return 1;
        }
    }
    // Catches the case without a port option too: 0 means nothing is being listened on.
    if (service.port() == 0) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1" << Qt::endl;
        return 1;
    }
    // The content holds absolute addresses with the port in them, so it is filled in only once the
    // port is settled.
    orv::sample::populate(service);
    orv::sample::populateAgent(service, &app);

    if (parser.isSet(portFileOption)) {
        // QSaveFile puts the file in place on commit(), so a script waiting for it does not read
        // half a number. By then the content is registered.
        QSaveFile f(parser.value(portFileOption));
        if (!f.open(QIODevice::WriteOnly)) {
            QTextStream(stderr) << "cannot write " << f.fileName() << Qt::endl;
            return 1;
        }
        f.write(QByteArray::number(service.port()));
        f.commit();
    }
    QTextStream(stdout) << "Orvella sample service at " << service.baseUrl().toString() << Qt::endl;
    return app.exec();
}
