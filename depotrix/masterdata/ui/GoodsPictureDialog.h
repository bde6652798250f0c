#pragma once

#include "depotrix/masterdata/pictures/GoodsPictureController.h"

#include <QDialog>

#include <functional>

class DataModule;
class PictureView;
class QPushButton;

// The picture of one goods item with the stock of a warehouse in the caption; an entitled operator
// takes a new one with the camera, chooses a file or removes it. The dialog keeps the size the user
// gave it.
class GoodsPictureDialog : public QDialog {
    Q_OBJECT
public:
    GoodsPictureDialog(DataModule &dm, const QString &goodsCode, const QString &warehouse, QWidget *parent = nullptr);

    GoodsPictureController &pictures() { return m_pictures; }
    PictureView *view() const { return m_view; }
    QPushButton *button(const QString &text) const;
    // What "选择图片" offers to choose (a file dialog unless replaced).
    void setFileChooser(std::function<QString()> choose) { m_chooseFile = std::move(choose); }

    void capturePicture();
    void choosePicture();
    void deletePicture();
    void showPicture();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DataModule &m_dm;
    GoodsPictureController m_pictures;
    PictureView *m_view = nullptr;
    QList<QPushButton *> m_buttons;
    std::function<QString()> m_chooseFile;
    bool m_shown = false;
    bool m_resizedByUser = false;
};

// Shows the goods item's picture modally; nothing for an empty goods code.
void showGoodsPicture(DataModule &dm, const QString &goodsCode, const QString &warehouse, QWidget *parent);
