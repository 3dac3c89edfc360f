// A bulk download of voice and information (kind 0) of 2,000 messages in 8 boxes from the simulated unit on
// loopback, through the same run the "一括ﾀﾞｳﾝﾛｰﾄﾞ" button starts, against curl fetching the same 4,000 files in
// active mode (one invocation per box) in the same run.
#include "link/CFtpMng.h"
#include "operations/CBoxDownload.h"
#include "support/CZunoSimProcess.h"
#include "ui/CWidgetUi.h"

#include "CBenchRuns.h"
#include "CSampleUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The real widget interface with its progress windows and event dispatch; only the closing message box,
// which would wait for a click, is answered at once.
class CBenchUi : public CWidgetUi {
public:
    QStringList shown;
    MsgResult messageBox(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        shown << text;
        return MsgResult::Ok;
    }
};

struct Box {
    QString kind;
    QString no;
    QStringList names;
};

qint64 treeFiles(const QString& path) {
    qint64 n = 0;
    for (const QString& kind : {QStringLiteral("rusuroku"), QStringLiteral("naisen")}) {
        for (const auto& box : QDir(path + "/" + kind).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            n += QDir(box.filePath()).entryList({"*.vminf", "*.vmdat"}, QDir::Files).size();
        }
    }
    return n;
}

void freshFolder(const QString& dl, const QList<Box>& boxes) {
    QDir(dl).removeRecursively();
    for (const Box& b : boxes) {
        QDir().mkpath(dl + "/" + b.kind + "/" + b.no);
    }
}

double runOurs(CBenchUi& ui, int port, const QString& dl, const QList<Box>& boxes) {
    freshFolder(dl, boxes);
    QElapsedTimer clock;
    clock.start();
    CFtpMng ftp(&ui);
    ftp.setUnitPort(port);
    if (ftp.ConnectLogin("127.0.0.1", "mirta", "zuno") != CFtpMng::Login::LoggedIn) {
        std::fprintf(stderr, "login failed\n");
        return -1;
    }
    ui.shown.clear();
    const CBoxDownload::Outcome r =
        CBoxDownload::RunBoxDownload(ui, ftp, CBoxDownload::Kind::VoiceAndInfo, true, CBoxDownload::BulkBoxes(dl));
    ftp.Quit();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!r.complete() || treeFiles(dl) != 4000) {
        std::fprintf(stderr, "ours: result %d, %lld files, %s\n", static_cast<int>(r.last), treeFiles(dl),
                     qPrintable(ui.shown.join(' ')));
        return -1;
    }
    return seconds;
}

double runCurl(quint16 port, const QString& dl, const QList<Box>& boxes, const QString& cfgPath) {
    freshFolder(dl, boxes);
    QElapsedTimer clock;
    clock.start();
    for (const Box& b : boxes) {
        QFile cfg(cfgPath);
        cfg.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const QString& name : b.names) {
            cfg.write(QStringLiteral("url = \"ftp://mirta:zuno@127.0.0.1:%1/%2/%3/%4\"\n")
                          .arg(port)
                          .arg(b.kind, b.no, name)
                          .toUtf8());
        }
        cfg.close();
        QProcess curl;
        curl.start("curl", {"-s", "-S", "-P", "127.0.0.1", "--disable-eprt", "--remote-name-all", "--output-dir",
                            dl + "/" + b.kind + "/" + b.no, "-K", cfgPath});
        curl.waitForFinished(600000);
        if (curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return -1;
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (treeFiles(dl) != 4000) {
        std::fprintf(stderr, "curl: wrong file count\n");
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CZunoSimProcess sim;
    QList<Box> boxes;
    QByteArray payload(60 * 1024 - 256, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<char>((i * 131 + 7) & 0xff);
    }
    int serial = 0;
    for (int b = 0; b < 8; ++b) {
        Box box{b < 4 ? QStringLiteral("rusuroku") : QStringLiteral("naisen"),
                QStringLiteral("%1").arg(b < 4 ? 10 + b : 200 + b, 4, 10, QChar('0')),
                {}};
        sim.makeBox(box.kind, box.no);
        for (int i = 0; i < 250; ++i, ++serial) {
            CSampleUnit::Message m;
            m.boxNo = box.no;
            m.recorded = QDateTime(QDate(2026, 12, 1 + i % 28), QTime(8 + i % 10, i % 60));
            m.stem = CSampleUnit::makeStem(m.recorded, serial, box.no, serial);
            m.callerName = QStringLiteral("山田");
            m.callerNo = QStringLiteral("0312345678");
            m.frames = 6119;
            const QByteArray header = CSampleUnit::unitHeader(m);
            const QString dir = sim.root() + "/" + box.kind + "/" + box.no + "/";
            CSampleUnit::writeUnitFile(dir + m.stem + ".vminf", header, QByteArray());
            CSampleUnit::writeUnitFile(dir + m.stem + ".vmdat", header, payload);
            box.names << m.stem + ".vminf" << m.stem + ".vmdat";
        }
        boxes << box;
    }
    if (!sim.start()) {
        std::fprintf(stderr, "zuno-sim did not start\n");
        return 1;
    }
    QTemporaryDir work;
    CBenchUi ui;
    std::vector<double> ours, base;
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    for (int round = 0; round < rounds; ++round) {
        const double o = runOurs(ui, sim.port(), work.filePath("ours"), boxes);
        const double c = runCurl(sim.port(), work.filePath("curl"), boxes, work.filePath("curl.cfg"));
        if (o < 0 || c < 0) {
            return 1;
        }
        ours.push_back(o);
        base.push_back(c);
        std::printf("round %d: ours=%.3f s curl=%.3f s\n", round + 1, o, c);
    }
    const double o = CBenchRuns::median(ours);
    const double b = CBenchRuns::median(base);
    std::printf("messages per second: ours %.0f, curl %.0f\n", 2000 / o, 2000 / b);
    std::printf("box-download ratio=%.2f ours=%.3f baseline=%.3f\n", o / b, o, b);
    return 0;
}
