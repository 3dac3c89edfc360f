// Message operations against plain tools: (a) deleting 1,000 downloaded messages on the simulated unit (kind 0:
// DELE and the record rewrite each) against curl sending the same DELE commands in one session, active mode;
// (b) copying 2,000 messages (60 KB ".vmdat", 256-byte ".vminf") into another box folder against one cp.
#include "CBenchRuns.h"
#include "link/CFtpMng.h"
#include "operations/CMsgCopy.h"
#include "operations/CMsgDelete.h"
#include "platform/CProgressView.h"
#include "platform/CUserInterface.h"
#include "store/CFileMng.h"
#include "support/CZunoSimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

class CBenchView : public CProgressView {
public:
    void setText(const QString&) override {}
    void setCounterText(const QString&) override {}
    void setRange(int, int) override {}
    void setPosition(int) override {}
    void repaint() override {}
    void close() override {}
};

// A user interface that costs what the real one does per call: dispatching the event queue.
class CBenchUi : public CUserInterface {
public:
    QStringList texts;
    MsgResult messageBox(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        texts << text;
        return MsgResult::Yes;
    }
    std::unique_ptr<CProgressView> createProgressView(const ProgressLook&) override {
        return std::make_unique<CBenchView>();
    }
    void dispatchPendingEvents(int) override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void sleepMs(int) override {}
    void setMainWindowEnabled(bool) override {}
    void activateMainWindow() override {}
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    bool openWithDefaultApplication(const QString&) override { return false; }
};

QString stem(int i, const QString& box) {
    return QStringLiteral("20261208%1_%2_%3").arg(i, 8, 10, QChar('0')).arg(box).arg(i % 10000, 4, 10, QChar('0'));
}

QByteArray filler(int size, int seed) {
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        b[i] = static_cast<char>((i * 31 + seed) & 0xff);
    }
    return b;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A local message: record, unit header and data, with its record's path.
FILESTS_INFO localMessage(const QString& path, int dataSize) {
    FILESTS_INFO rec;
    rec.clear();
    rec.importStatus = 2;
    FILESTS_INFO::setText(rec.filePath, path);
    QByteArray bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    bytes += filler(dataSize, 3);
    writeFile(path, bytes);
    return rec;
}

constexpr int kDeleteCount = 1000;
constexpr int kCopyCount = 2000;

void putOnUnit(CZunoSimProcess& sim, const QStringList& names) {
    const QByteArray inf = filler(256, 1);
    for (const QString& n : names) {
        sim.writeFile("rusuroku/0001/" + n + ".vminf", inf);
    }
}

double deleteOurs(CBenchUi& ui, CZunoSimProcess& sim, const QStringList& names, const std::vector<FILESTS_INFO>& rows,
                  const QString& folder) {
    putOnUnit(sim, names);
    QElapsedTimer clock;
    clock.start();
    CFtpMng ftp(&ui);
    ftp.setUnitPort(sim.port());
    if (ftp.ConnectLogin("127.0.0.1", "mirta", "zuno") != CFtpMng::Login::LoggedIn) {
        std::fprintf(stderr, "login failed\n");
        return -1;
    }
    ui.texts.clear();
    const auto s = CMsgDelete::Run(ui, CMsgDelete::Kind::UnitOnly, rows, folder + "/", CMsgDelete::Through(ftp));
    ftp.Quit();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (s.deleted != kDeleteCount || ui.texts != QStringList{CMsgDelete::DoneText()} ||
        sim.exists("rusuroku/0001/" + names.first() + ".vminf")) {
        std::fprintf(stderr, "ours: deletion incomplete (%d)\n", s.deleted);
        return -1;
    }
    return seconds;
}

double deleteCurl(CZunoSimProcess& sim, const QStringList& names, const QString& configPath) {
    putOnUnit(sim, names);
    QFile cfg(configPath);
    if (!cfg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return -1;
    }
    for (const QString& n : names) {
        cfg.write(QStringLiteral("quote = \"DELE /rusuroku/0001/%1.vminf\"\n").arg(n).toUtf8());
    }
    cfg.write(QStringLiteral("url = \"ftp://mirta:zuno@127.0.0.1:%1/\"\n").arg(sim.port()).toUtf8());
    cfg.close();
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start("curl", {"-s", "-S", "-P", "127.0.0.1", "--disable-eprt", "-o", "/dev/null", "-K", configPath});
    curl.waitForFinished(600000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (curl.exitCode() != 0 || sim.exists("rusuroku/0001/" + names.last() + ".vminf")) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

// Each run copies into a fresh box folder, after the writes of the run before have reached the disk; nothing is
// removed until the end, since a file system slows down creating files right after many were deleted.
double copyOurs(CBenchUi& ui, const std::vector<FILESTS_INFO>& rows, const QString& folder, const QString& box) {
    QDir().mkpath(folder + "/rusuroku/" + box);
    ::sync();
    ui.texts.clear();
    QElapsedTimer clock;
    clock.start();
    CMsgCopy op(ui, [](const QString&) { return OverwriteAnswer::No; });
    const auto s = op.Run(CMsgCopy::Kind::Copy, "rusuroku/" + box, rows, folder);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (s.processed != kCopyCount || ui.texts != QStringList{CMsgCopy::DoneText(CMsgCopy::Kind::Copy)} ||
        QDir(folder + "/rusuroku/" + box).entryList(QDir::Files).size() != 2 * kCopyCount) {
        std::fprintf(stderr, "ours: copy incomplete\n");
        return -1;
    }
    return seconds;
}

double copyCp(const QStringList& files, const QString& folder, const QString& box) {
    const QString target = folder + "/rusuroku/" + box;
    QDir().mkpath(target);
    ::sync();
    QElapsedTimer clock;
    clock.start();
    QProcess cp;
    cp.start("cp", files + QStringList{target});
    cp.waitForFinished(600000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (cp.exitCode() != 0 || QDir(target).entryList(QDir::Files).size() != 2 * kCopyCount) {
        std::fprintf(stderr, "cp failed: %s\n", cp.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    CZunoSimProcess sim;
    sim.makeBox("rusuroku", "0001");
    if (!sim.start()) {
        std::fprintf(stderr, "zuno-sim did not start\n");
        return 1;
    }
    QTemporaryDir work;
    const QString folder = work.filePath("folder1");
    CBenchUi ui;

    // (a) 1,000 messages downloaded with their voice data, present on the unit.
    const QString box1 = folder + "/rusuroku/0001";
    QDir().mkpath(box1);
    QStringList names;
    std::vector<FILESTS_INFO> deleteRows;
    for (int i = 0; i < kDeleteCount; ++i) {
        const QString n = stem(i, "0001");
        names << n;
        deleteRows.push_back(localMessage(box1 + "/" + n + ".vmdat", 60 * 1024));
        localMessage(box1 + "/" + n + ".vminf", 10);
    }
    // (b) 2,000 messages of another box.
    const QString box4 = folder + "/rusuroku/0004";
    QDir().mkpath(box4);
    std::vector<FILESTS_INFO> copyRows;
    QStringList copyFiles;
    const QByteArray inf = filler(256, 4);
    const QByteArray dat = filler(60 * 1024, 5);
    for (int i = 0; i < kCopyCount; ++i) {
        const QString base = box4 + "/" + stem(i, "0004");
        writeFile(base + ".vminf", inf);
        writeFile(base + ".vmdat", dat);
        FILESTS_INFO rec;
        rec.clear();
        FILESTS_INFO::setText(rec.filePath, base + ".vmdat");
        copyRows.push_back(rec);
        copyFiles << base + ".vminf" << base + ".vmdat";
    }

    std::vector<double> ours[2];
    std::vector<double> base[2];
    for (int r = 0; r < rounds; ++r) {
        const double o = deleteOurs(ui, sim, names, deleteRows, folder);
        const double b = deleteCurl(sim, names, work.filePath("curl.cfg"));
        const QString oursBox = QStringLiteral("O%1").arg(r, 3, 10, QChar('0'));
        const QString cpBox = QStringLiteral("C%1").arg(r, 3, 10, QChar('0'));
        // Taking turns at going first.
        double oc = 0;
        double bc = 0;
        if (r % 2 == 0) {
            oc = copyOurs(ui, copyRows, folder, oursBox);
            bc = copyCp(copyFiles, folder, cpBox);
        } else {
            bc = copyCp(copyFiles, folder, cpBox);
            oc = copyOurs(ui, copyRows, folder, oursBox);
        }
        if (o < 0 || b < 0 || oc < 0 || bc < 0) {
            return 1;
        }
        ours[0].push_back(o);
        base[0].push_back(b);
        ours[1].push_back(oc);
        base[1].push_back(bc);
    }
    const char* labels[2] = {"delete-on-unit", "copy-messages"};
    const char* targets[2] = {"<= 2", "<= 1.5"};
    double ratio[2];
    for (int k = 0; k < 2; ++k) {
        ratio[k] = CBenchRuns::median(ours[k]) / CBenchRuns::median(base[k]);
        std::fprintf(stderr, "%s: target %s, median of %d rounds\n", labels[k], targets[k], rounds);
    }
    // Both lines, the larger ratio last, as scripts/bench reads it.
    const int first = ratio[0] >= ratio[1] ? 1 : 0;
    for (int k : {first, 1 - first}) {
        std::printf("%s ratio=%.2f ours=%.3f baseline=%.3f\n", labels[k], ratio[k], CBenchRuns::median(ours[k]),
                    CBenchRuns::median(base[k]));
    }
    return 0;
}
