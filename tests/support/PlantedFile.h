#pragma once

#include <QByteArray>
#include <QString>

// What a hostile or unlucky folder may hold under the report file's name, laid out
// for a test (POSIX only: elsewhere the class is not built). "Another file" is another file of the user's, outro.txt beside it.
enum class Planted {
    LinkToAnotherFile,
    DanglingLink, // to outro.txt, which does not exist
    Fifo,
    FifoWithReader, // a FIFO that a reader holds open, so opening it to write succeeds
    HardLinkToAnotherFile,
    ForeignOwnedFile, // writable by everyone, owned by user "nobody" (needs root to lay out)
    Folder,
};

class PlantedFile {
public:
    PlantedFile(const QString& folder, const QString& name, Planted what);
    ~PlantedFile();
    PlantedFile(const PlantedFile&) = delete;
    PlantedFile& operator=(const PlantedFile&) = delete;

    // Empty when laid out; otherwise why this system cannot (the test then skips).
    const QString& failure() const { return failure_; }
    // Whether everything planted still is what and holds what it did: no link was
    // written through, no file emptied or created, no FIFO replaced.
    bool intact() const;

    static const QByteArray anotherFileBytes;

private:
    QString path_;
    QString another_;
    Planted what_;
    QString failure_;
    int reader_ = -1;
};
