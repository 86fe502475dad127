#pragma once
// Helpers of the report screen tests: a database whose laboratory row points
// at a temporary reports folder, and the sample report laid out.
#include "../report/sampledata.h"
#include "dbfixture.h"

#include "data/sql.h"
#include "report/reportengine.h"
#include "ui/common/appcontext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qvtest {

inline QString sampleTemplatePath()
{
    return QStringLiteral(QV_REPORTS_DIR "/amostra.fr3");
}

// Copies the sample template into `folder` under `name`.
inline QString copySample(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile::remove(path);
    QFile::copy(sampleTemplatePath(), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

inline void bindSample(qv::report::ReportEngine &engine, const SampleData &data)
{
    engine.setDataSet(QStringLiteral("labo"), data.labo);
    engine.setDataSet(QStringLiteral("req"), data.req);
    engine.setDataSet(QStringLiteral("exames"), data.exames);
    engine.setDataSet(QStringLiteral("resultados"), data.resultados);
}

// The sample report over `requisitions` requisitions of 3 exams of 4 lines.
inline qv::report::Document sampleDocument(int requisitions)
{
    qv::report::ReportEngine engine(qv::report::Template::load(sampleTemplatePath()));
    bindSample(engine, sampleData(requisitions, 3, 4, QString()));
    return engine.layout();
}

// A fresh database whose laboratory row names `reports` as its reports folder.
class LabFixture {
public:
    LabFixture() : context(db.database())
    {
        setLab("RELATORIOS", reports.path() + u'/');
    }

    void setLab(const char *column, const QVariant &value)
    {
        qv::data::exec(db.db(), QStringLiteral("update laborato set %1 = :v").arg(QLatin1String(column)),
                       {{QStringLiteral(":v"), value}});
        context.rereadSettings();
    }

    TempDatabase db;
    QTemporaryDir reports;
    qv::ui::AppContext context;
};

} // namespace qvtest
