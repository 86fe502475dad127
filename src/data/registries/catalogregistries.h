#pragma once
// The small registries the exam catalog draws on, kept by the laboratory
// itself: sections (`secao`), collection materials (`material`), the
// priorities a requisition may carry (`prior`) and the abbreviations of each
// exam (`abrev`: the phrases a technician drops into a result value). Every
// call requires the session's right "EXAMES".
//
// What they share: required boxes ("Não posso gravar um registro
// incompleto!"), texts no longer than their columns (refused naming the
// box), a code used once, and a row others rely on that cannot be deleted
// nor have what identifies it changed: the refusal says where it is used.
// A save or a delete checks and writes in one transaction.
#include "data/listmodel.h"
#include "data/registries/rowservice.h"
#include "data/session.h"

#include <vector>

namespace qv::data::registries {

class CatalogRowService : public RowService {
public:
    void checkAccess() const;

    // Keys in the list's order.
    QVariantList keys() const override;
    std::optional<Record> read(const QVariant &key) const override;
    QVariant save(const QVariant &key, const Record &values) const override;
    // Refused, naming where, while the row is in use.
    void remove(const QVariant &key) const override;

    // The registry's list, in its order; searched by its first column.
    std::unique_ptr<ListModel> list() const;

protected:
    struct Shape {
        const char *table;
        const char *key;
        Captions captions;
        std::vector<const char *> required;
        std::vector<const char *> listColumns; // the first is searched and orders the list
        QString taken;                         // %1: the code another row holds
        QString what;                          // "a seção": a row in a refusal, before its key
        const char *examColumn = nullptr;      // the column of `exame` that holds the key
        QString role = {};                     // "é a seção": what the key is to those exams
    };
    CatalogRowService(const Session &session, Shape shape);

    // Where the stored row is used, as the end of a sentence ("é a seção de
    // 1 exame(s), entre eles ..."), or empty when nowhere. By default the
    // exams whose examColumn holds the key.
    virtual QString usage(const Record &stored) const;
    // What identifies the row to those who use it: while in use, these
    // columns keep their values.
    virtual QStringList identity() const { return {QString::fromLatin1(m_shape.key)}; }
    // The registry's own rules for a row about to be written (after the
    // shared ones); throws Refusal.
    virtual void check(const QVariant &key, const Record &values) const;
    // "a seção HEM": the row in a refusal.
    virtual QString subject(const Record &row) const;

    const Session &m_session;
    RecordStore m_store;

private:
    Shape m_shape;
};

// `secao`: code (C_SECAO, "Código", 3) and name (DESCRICAO, "Descrição",
// 50), both required. Used by exams (`exame.C_SECAO`).
class SectionService final : public CatalogRowService {
public:
    explicit SectionService(const Session &session);
};

// `material`: one column, the material's text (MATERIAL, "Material", 200),
// which is also its key. Exams keep the text (`exame.MATERIAL`).
class MaterialService final : public CatalogRowService {
public:
    explicit MaterialService(const Session &session);
};

// `prior`: one column (ITEM, "Prioridade", 2). A requisition keeps the text
// it was given, so a priority may always be deleted.
class PriorityService final : public CatalogRowService {
public:
    explicit PriorityService(const Session &session);
};

class AbbreviationRegistryService final : public CatalogRowService {
public:
    explicit AbbreviationRegistryService(const Session &session);

    // The exam's name, or empty when there is no such exam.
    QString examName(const QString &code) const;

protected:
    QString usage(const Record &stored) const override;
    QStringList identity() const override;
    void check(const QVariant &key, const Record &values) const override;
    QString subject(const Record &row) const override;
};

} // namespace qv::data::registries
