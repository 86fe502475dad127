#pragma once
// The record editor shared by every registry: a modal form over one row at a
// time with the record toolbar ("Anterior", "Próximo", "Novo", "Gravar",
// "Cancelar", "Excluir") and its enabling rule. A screen derives from it,
// places its boxes in body(), and implements the four hooks, each a call into
// its service; the base runs navigation, the toolbar rule, the messages and
// the delete question.
#include "ui/common/recordtoolbar.h"

#include <QDialog>
#include <QVariant>

class QVBoxLayout;

class QScrollArea;

namespace qv::ui {

class RecordEditor : public QDialog {
    Q_OBJECT
public:
    RecordEditor(const QString &title, RecordToolbar::Gender gender, QWidget *parent = nullptr);

    // Starts on `key` (or on the first record when it is not among the keys,
    // or on a new record when `startNew`). Call once the boxes exist.
    void start(const QVariant &key = QVariant(), bool startNew = false);

    RecordToolbar *toolbar() const { return m_toolbar; }
    QWidget *body() const { return m_body; }
    // The scroll area around body().
    QScrollArea *bodyScroll() const { return m_scroll; }
    QVariant currentKey() const { return m_key; }
    bool isNew() const { return m_new; }
    int recordCount() const { return int(m_keys.size()); }

    void previous();
    void next();
    void startNew();
    // "Gravar": true when the record was written.
    bool save();
    void cancel();
    // "Excluir": asks deleteQuestion() first.
    void remove();

protected:
    // Every key to navigate, in the screen's order.
    virtual QVariantList loadKeys() = 0;
    // Shows the record; an invalid key means empty boxes for a new record.
    virtual void showRecord(const QVariant &key) = 0;
    // Validates and writes the boxes (key invalid: a new record); returns
    // the record's key. Throws data::Refusal or data::DbError.
    virtual QVariant writeRecord(const QVariant &key) = 0;
    virtual void deleteRecord(const QVariant &key) = 0;
    virtual QString deleteQuestion() const;
    // After a record was shown (for screens that follow it elsewhere).
    virtual void recordShown() {}

private:
    void showAt(int index);
    void reload(const QVariant &select);

    RecordToolbar *m_toolbar;
    QWidget *m_body;
    QScrollArea *m_scroll;
    QVariantList m_keys;
    QVariant m_key;
    int m_index = -1;
    bool m_new = false;
};

} // namespace qv::ui
