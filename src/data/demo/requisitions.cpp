/*
 * Fills a database with made-up requisitions for demonstration and benchmark use. Registries are
 * read once, and any missing post, plan or exam aborts the load. Then each requisition gets a day,
 * an animal (new or returning), exams, a payment and bench results that fit a stage drawn from its
 * age. Rows are written in one of two ways: through RequisitionWriter and a StatementCache inside
 * transactions committed in batches, or through the registration, entry and payment services under
 * a receptionist session. Both paths share one random generator seeded from the plan, the
 * known-animal queue, the set of logged days and the running summary.
 */
#include "data/demo/requisitions.h"

#include "core/pricing.h"
#include "core/requisitionrules.h"
#include "data/activitylog.h"
#include "data/demo/catalogdata.h"
#include "data/demo/people.h"
#include "data/demo/resultvalues.h"
#include "data/intake/payment.h"
#include "data/intake/registration.h"
#include "data/intake/requisitionentry.h"
#include "data/requisitionwriter.h"
#include "data/sql.h"

#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace qv::data::demo {

namespace {

// Items drawn with given relative weights.
class WeightedPick {
public:
    // Stores running totals, so weights 7, 1.5 and 1.5 become 7, 8.5 and 10; a weight of zero
    // gives an item that is never drawn.
    void add(const QString &item, double weight)
    {
        m_items.push_back(item);
        m_cumulative.push_back((m_cumulative.empty() ? 0.0 : m_cumulative.back()) + weight);
    }
    bool empty() const { return m_items.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(m_items.size()); }
    // Draws x in [0, total) and takes the first running total above it, so with totals 7, 8.5, 10
    // an x of 7.2 picks the second item; the list must not be empty, since back() is read first.
    const QString &pick(QRandomGenerator &rng) const
    {
        const double x = rng.generateDouble() * m_cumulative.back();
        const auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), x);
        // The min keeps the index inside the list should x ever reach the last total.
        return m_items[std::min<std::size_t>(static_cast<std::size_t>(it - m_cumulative.begin()), m_items.size() - 1)];
    }

private:
    // m_items and m_cumulative are parallel: entry k of m_cumulative is the sum of the weights of
    // items 0..k.
    std::vector<QString> m_items;
    std::vector<double> m_cumulative;
};

// Code and display name of a vet or company, copied into a requisition as a pair.
struct Named {
    QString code;
    QString name;
};

// What the requisitions refer to, read once from the registries.
struct Registries {
    // Weighted draws over the registry codes; breeds are grouped by species, and billedPlans holds
    // the plans whose fatura column is 'S'.
    WeightedPick posts, plans, species, exams;
    QHash<QString, QStringList> breeds;
    QSet<QString> billedPlans;
    std::vector<Named> vets, companies;
    // The users named in logs and sessions, chosen by firstUserWith.
    QString intakeUser, benchUser, releaseUser;
};

// The right is spliced into the SQL as a column name. Rows come in rid order, and the first
// non-ADMIN holder wins; ADMIN is used only when no other holder exists, and otherwise only when
// nobody holds the right.
QString firstUserWith(const QSqlDatabase &db, const char *right, const QString &otherwise)
{
    // Prefer a user who holds the right without being the administrator.
    QSqlQuery q = exec(db, QStringLiteral("select usuario from senhas where %1 = 'S' order by rid").arg(QLatin1String(right)));
    QString administrator;
    while (q.next()) {
        const QString user = q.value(0).toString();
        if (user != QLatin1String("ADMIN"))
            return user;
        administrator = user;
    }
    // An empty administrator means no row held the right at all.
    return administrator.isEmpty() ? otherwise : administrator;
}

// Reads every registry the loader draws from; code order keeps the first post and first plan
// stable for the weights below.
Registries readRegistries(const QSqlDatabase &db)
{
    Registries r;
    QSqlQuery q = exec(db, QStringLiteral("select co_posto from posto order by co_posto"));
    for (int i = 0; q.next(); ++i)
        r.posts.add(q.value(0).toString(), i == 0 ? 7.0 : 1.5); // the central laboratory takes most
    q = exec(db, QStringLiteral("select c_conv, fatura from convenio order by c_conv"));
    for (int i = 0; q.next(); ++i) {
        // With three plans the first gets 6/10 of the draws and each other 2/10.
        r.plans.add(q.value(0).toString(), i == 0 ? 6.0 : 2.0); // most clients pay themselves
        if (q.value(1).toString() == QLatin1String("S"))
            r.billedPlans.insert(q.value(0).toString());
    }
    q = exec(db, QStringLiteral("select c_exame from exame order by c_exame"));
    while (q.next()) {
        const QString code = q.value(0).toString();
        const DemoExam *known = findDemoExam(code);
        // Exams without a demo entry weigh 5.
        r.exams.add(code, known ? known->weight : 5);
    }
    // These three are drawn for every requisition, so loading cannot start without them.
    if (r.posts.empty() || r.plans.empty() || r.exams.empty())
        throw Refusal(QStringLiteral("Cadastre ao menos um posto de coleta, um convênio e um exame antes de gerar "
                                     "requisições."));

    // Species missing from this table weigh 1.
    static const QHash<QString, double> speciesWeight = {
        {QStringLiteral("CANINA"), 64}, {QStringLiteral("FELINA"), 26}, {QStringLiteral("EQUINA"), 4},
        {QStringLiteral("BOVINA"), 2},  {QStringLiteral("AVE"), 2},     {QStringLiteral("ROEDOR"), 2},
    };
    q = exec(db, QStringLiteral("select especie from especie order by id"));
    while (q.next())
        r.species.add(q.value(0).toString(), speciesWeight.value(q.value(0).toString(), 1.0));
    q = exec(db, QStringLiteral("select especie, raca from raca order by id"));
    while (q.next())
        r.breeds[q.value(0).toString()] << q.value(1).toString();
    q = exec(db, QStringLiteral("select c_medi, nome from medico order by c_medi"));
    while (q.next())
        r.vets.push_back({q.value(0).toString(), q.value(1).toString()});
    q = exec(db, QStringLiteral("select codigo, nome from empresa order by codigo"));
    while (q.next())
        r.companies.push_back({q.value(0).toString(), q.value(1).toString()});

    // Each role falls back on the previous one: bench on intake, release on bench, intake on
    // ADMIN.
    r.intakeUser = firstUserWith(db, "CADASTRO", QStringLiteral("ADMIN"));
    r.benchUser = firstUserWith(db, "RESULTADO", r.intakeUser);
    r.releaseUser = firstUserWith(db, "LIB_RESULTADO", r.benchUser);
    return r;
}

// How far along its road a requisition is.
enum class Stage { Open, Cashed, Pending, Entered, Blocked, Released, Printed };

// Rolls 0..99 and subtracts shares in order until the roll falls inside one. Each table sums to
// 100. For example, an age of 3 days uses week, and a roll of 42 passes 5, 5, 15, 15 and 2,
// leaving 0, which lands in Released. Callers compare stages with > and <, so the enum order
// matters.
Stage stageFor(qint64 ageDays, QRandomGenerator &rng)
{
    struct Share {
        Stage stage;
        int percent;
    };
    static const std::vector<Share> today = {{Stage::Open, 35},    {Stage::Cashed, 25},   {Stage::Pending, 15},
                                             {Stage::Entered, 15}, {Stage::Released, 7},  {Stage::Printed, 3}};
    static const std::vector<Share> week = {{Stage::Open, 5},      {Stage::Cashed, 5},     {Stage::Pending, 15},
                                            {Stage::Entered, 15},  {Stage::Blocked, 2},    {Stage::Released, 25},
                                            {Stage::Printed, 33}};
    static const std::vector<Share> month = {{Stage::Pending, 4}, {Stage::Entered, 3}, {Stage::Blocked, 2},
                                             {Stage::Released, 8}, {Stage::Printed, 83}};
    static const std::vector<Share> older = {{Stage::Pending, 1}, {Stage::Released, 2}, {Stage::Printed, 97}};
    // Age is counted in days back from the plan's last day.
    const auto &shares = ageDays <= 1 ? today : ageDays <= 7 ? week : ageDays <= 30 ? month : older;
    int roll = static_cast<int>(rng.bounded(100));
    for (const Share &s : shares) {
        if (roll < s.percent)
            return s.stage;
        roll -= s.percent;
    }
    // Reached only if a table summed to less than 100.
    return shares.back().stage;
}

// An animal already registered, coming back for another requisition.
struct KnownAnimal {
    // Only the animal and owner columns are kept; remember clears the exams.
    NewRequisition data; // the animal's and owner's columns
    QString paciente, senha;
};

class Loader {
public:
    // The generator is seeded from the plan, so the same seed over the same registries draws the
    // same choices. The Brazilian locale without group separators is what typeResults formats
    // numbers with.
    Loader(const QSqlDatabase &db, const LoadPlan &plan)
        : m_db(db), m_plan(plan), m_rng(plan.seed), m_writer(db), m_statements(db),
          m_locale(QLocale::Portuguese, QLocale::Brazil)
    {
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }

    // Chooses the path, then writes count requisitions in batches of commitEvery. The registries
    // must be read before any draw.
    LoadSummary run()
    {
        m_reg = readRegistries(m_db);
        if (m_plan.throughServices)
            return runThroughServices();
        // Held in an optional so each committed transaction can be destroyed and a fresh one
        // opened.
        std::optional<Transaction> tx;
        tx.emplace(m_db);
        int lastPercent = -1;
        for (qint64 i = 0; i < m_plan.count; ++i) {
            writeOne(dayOf(i));
            if ((i + 1) % m_plan.commitEvery == 0) {
                m_statements.clear(); // statements belong to the transaction that ends
                tx->commit();
                tx.reset();
                tx.emplace(m_db);
            }
            // Reported only when the whole percent changes; with count 200, i = 0 gives 0 and i =
            // 1 gives 1.
            const int percent = static_cast<int>((i + 1) * 100 / m_plan.count);
            if (m_plan.progress && percent != lastPercent)
                m_plan.progress(percent);
            lastPercent = percent;
        }
        // Commits the last, partial batch after clearing the statements tied to it.
        m_statements.clear();
        tx->commit();
        return m_summary;
    }

private:
    // Requisition i falls on the day where the share of requisitions made so
    // far is reached, so numbers and dates grow together; the last day takes
    // its own share (the day's work in progress).
    QDate dayOf(qint64 i) const
    {
        // With count 1000 and a last-day share of 0.05, requisitions 950 to 999 fall on the last
        // day.
        const auto before = static_cast<qint64>(std::llround(m_plan.count * (1.0 - m_plan.lastDayShare)));
        if (i >= before)
            return m_plan.last;
        // The last day is left out of the spread when it has its own share; for a first and last
        // day 30 days apart, 29 days remain.
        const qint64 days = std::max<qint64>(0, m_plan.first.daysTo(m_plan.last) - (m_plan.lastDayShare > 0 ? 1 : 0));
        // Midpoints keep the shares inside (0, 1). For example, i = 237 of 950 gives 0.25; with
        // growth 2 the square root 0.5 times 29 is 14.5, which rounds to day 15. Growth above 1
        // thus packs more requisitions into later days.
        const double share = (static_cast<double>(i) + 0.5) / static_cast<double>(before);
        QDate day = m_plan.first.addDays(std::llround(std::pow(share, 1.0 / m_plan.growth) * static_cast<double>(days)));
        // Sunday becomes Saturday, or Monday when it is the first day itself.
        if (day.dayOfWeek() == Qt::Sunday)
            day = day.addDays(day > m_plan.first ? -1 : 1);
        // Moving forward could pass the last day, so the result is clamped to it.
        return std::min(day, m_plan.last);
    }

    int pickCount()
    {
        // Exams per requisition: 1 to 10, about four on average.
        static const int weights[] = {16, 16, 15, 13, 11, 10, 8, 6, 3, 2};
        // The weights sum to 100, so a roll of 40 passes 16 and 16 and lands on 3 exams; the mean
        // is 4.11.
        int roll = static_cast<int>(m_rng.bounded(100));
        for (int n = 0; n < 10; ++n) {
            if (roll < weights[n])
                return n + 1;
            roll -= weights[n];
        }
        return 1;
    }

    QStringList pickExams()
    {
        // Capping at the number of registered exams lets the loop of distinct draws end.
        const int wanted = std::min<int>(pickCount(), static_cast<int>(m_reg.exams.size()));
        QStringList codes;
        while (codes.size() < wanted) {
            const QString &c = m_reg.exams.pick(m_rng);
            // Repeats are redrawn, so each code appears once per requisition.
            if (!codes.contains(c))
                codes << c;
        }
        return codes;
    }

    NewRequisition newAnimal(const QDate &day)
    {
        NewRequisition n;
        // Falls back on CANINA when the species registry is empty; a species without breeds leaves
        // raca empty.
        n.especie = m_reg.species.empty() ? QStringLiteral("CANINA") : m_reg.species.pick(m_rng);
        const QStringList breeds = m_reg.breeds.value(n.especie);
        if (!breeds.isEmpty())
            n.raca = breeds.at(m_rng.bounded(static_cast<int>(breeds.size())));
        n.nome = randomAnimalName(m_rng, n.especie);
        n.sexo = randomSex(m_rng);
        n.dataNasc = randomBirth(m_rng, n.especie, day);
        const Owner o = randomOwner(m_rng);
        n.responsavel = o.responsavel;
        n.idt = o.idt;
        n.endereco = o.endereco;
        n.bairro = o.bairro;
        n.cidade = o.cidade;
        n.uf = o.uf;
        n.cep = o.cep;
        n.fone = o.fone;
        n.fone1 = o.fone1;
        n.email = o.email;
        return n;
    }

    NewRequisition registration(const QDate &day)
    {
        NewRequisition n;
        // About 35% of visits bring back a remembered animal once any exists.
        const bool returning = !m_known.empty() && m_rng.bounded(100) < 35;
        if (returning) {
            const KnownAnimal &k = m_known[m_rng.bounded(static_cast<quint32>(m_known.size()))];
            // Copies the animal and owner columns and its patient keys; everything below is drawn
            // again for this visit.
            n = k.data;
            n.paciente = k.paciente;
            n.senha = k.senha;
        } else {
            n = newAnimal(day);
        }
        n.lab = m_reg.posts.pick(m_rng);
        n.cConv = m_reg.plans.pick(m_rng);
        // Entry time is 07:00 plus up to 11.5 hours, so always before 18:30.
        n.entered = QDateTime(day, QTime(7, 0).addSecs(m_rng.bounded(11 * 3600 + 1800)));
        // About 9 in 10 requisitions name a vet.
        if (!m_reg.vets.empty() && m_rng.bounded(10) != 0) {
            const Named &v = m_reg.vets[m_rng.bounded(static_cast<quint32>(m_reg.vets.size()))];
            n.crm = v.code;
            n.noMedico = v.name;
        }
        // About 4 in 10 name a company; the else branch clears any company copied from a returning
        // animal's last visit.
        if (!m_reg.companies.empty() && m_rng.bounded(10) < 4) {
            const Named &c = m_reg.companies[m_rng.bounded(static_cast<quint32>(m_reg.companies.size()))];
            n.empresa = c.name;
            n.empresaCod = c.code;
        } else {
            n.empresa.clear();
            n.empresaCod.clear();
        }
        const int p = static_cast<int>(m_rng.bounded(100));
        n.prioridade = p < 85 ? QStringLiteral("R") : p < 95 ? QStringLiteral("U") : QStringLiteral("I");
        n.medicamentos = m_rng.bounded(10) == 0 ? QStringLiteral("PREDNISOLONA") : QString();
        n.obs = m_rng.bounded(20) == 0 ? QStringLiteral("AMOSTRA LIGEIRAMENTE HEMOLISADA.") : QString();
        n.noUsuario = m_reg.intakeUser;
        n.exams = pickExams();
        return n;
    }

    // Reads paciente and senha from the prepared requisition, so it must run after prepare.
    void remember(const PreparedRequisition &r)
    {
        if (!r.data.paciente.isEmpty())
            return; // a returning animal is known already
        KnownAnimal k;
        k.data = r.data;
        // Cleared so a return visit draws its own exams.
        k.data.exams.clear();
        k.paciente = r.paciente;
        k.senha = r.senha;
        m_known.push_back(std::move(k));
        // The oldest animal leaves once more than 20000 are held.
        if (m_known.size() > 20000) // the animals of the last months come back
            m_known.pop_front();
    }

    // ---- money ----------------------------------------------------------

    void cashEntry(const PreparedRequisition &r, const QDate &day, const QString &historico, const QString &forma,
                   double credito, const QDate &preDate = QDate())
    {
        // One CAIXA row per payment. DATA takes the post-date when one is given, and DATA_PRE
        // stays null otherwise.
        m_statements.insert("CAIXA", {
            {"DATA", QDateTime(preDate.isValid() ? preDate : day, QTime(0, 0))},
            {"DOC", r.codigoInt},
            {"HISTORICO", historico},
            {"FORMA", forma},
            {"CREDITO", credito},
            {"DEBITO", 0.0},
            {"DATA_PRE", preDate.isValid() ? QVariant(QDateTime(preDate, QTime(0, 0))) : QVariant()},
            {"FATURADO", textOrNull(r.faturado)},
        });
        ++m_summary.cashEntries;
    }

    // Returns a day 1..upTo later, never past the plan's last day. For example, 5 days before the
    // last day with upTo 20 and a draw of 12 gives 13, cut to 5; on the last day itself the day is
    // returned unchanged.
    QDate laterDay(const QDate &day, int upTo)
    {
        const qint64 room = day.daysTo(m_plan.last);
        return day.addDays(std::min<qint64>(room, 1 + m_rng.bounded(std::max(1, upTo))));
    }

    // Cashing as the requisition screen does it: a billed plan pays the whole
    // subtotal ("CV"); a client pays in full or in part, with a discount now
    // and then, and settles a remaining debt some days later.
    void cash(PreparedRequisition &r, qint64 ageDays)
    {
        // The cash date is the requisition's entry date.
        const QDate day = r.data.entered.date();
        core::RequisitionTotals &t = r.totals;
        // A billed plan gets a single entry for the whole price, with the animal's name as
        // history.
        if (m_reg.billedPlans.contains(r.data.cConv)) {
            t.sinal = t.preco;
            t.saldo = 0;
            r.pago = core::kPaidInFull;
            cashEntry(r, day, r.data.nome, QStringLiteral("CV"), t.sinal);
            return;
        }
        if (m_rng.bounded(100) < 15)
            t.desconto = core::fromCents(core::toCents(t.preco * (m_rng.bounded(2) == 0 ? 0.05 : 0.10)));
        const double net = core::fromCents(core::toCents(t.preco) - core::toCents(t.desconto));
        // Only nets of at least 20 can be split. The down payment is 30% to 70% of net, rounded to
        // whole units; a net of 100 with a draw of 0.5 pays 50.
        const bool partial = net >= 20 && m_rng.bounded(100) < 20;
        t.sinal = partial ? std::round(net * (0.3 + 0.4 * m_rng.generateDouble())) : net;
        // Balance and paid mark come from the shared pricing rule, not computed here.
        const core::PaymentState state = core::paymentState(t.preco, t.desconto, t.sinal);
        t.saldo = state.saldo;
        r.pago = state.pago;

        // Repetition sets the odds: DI and CA 3 in 9 each, CH, PR and NP 1 in 9.
        static const char *const forms[] = {"DI", "DI", "DI", "CA", "CA", "CA", "CH", "PR", "NP"};
        const QString forma = QString::fromLatin1(forms[m_rng.bounded(9)]);
        // PR is post-dated 30 days ahead.
        const QDate preDate = forma == QLatin1String("PR") ? day.addDays(30) : QDate();
        cashEntry(r, day, r.data.nome, forma, t.sinal, preDate);

        // Older requisitions have more often settled their debt: 85% after a month, 60% after a
        // week, else 20%.
        const int settledPercent = ageDays > 30 ? 85 : ageDays > 7 ? 60 : 20;
        // Requires ageDays > 0 so the settlement day can lie after the entry day.
        if (partial && ageDays > 0 && static_cast<int>(m_rng.bounded(100)) < settledPercent) {
            const QDate when = laterDay(day, static_cast<int>(std::min<qint64>(ageDays, 20)));
            cashEntry(r, when, QStringLiteral("Acerto PG - ") + r.data.nome, QStringLiteral("DI"), t.saldo);
            // After settling, the totals show the full net paid and nothing owed, matching the
            // second cash entry.
            t.sinal = net;
            t.saldo = 0;
            r.pago = core::kPaidInFull;
            log(Activity::DebtSettled, m_reg.intakeUser, r, QString(), when);
        }
    }

    // ---- results --------------------------------------------------------

    void enterResults(PreparedRequisition &r, Stage stage)
    {
        // Open and Cashed requisitions stay untouched by the bench.
        if (stage == Stage::Open || stage == Stage::Cashed || r.exams.empty())
            return;
        // At the Pending stage one exam chosen at random is marked dep P and skipped; -1 matches
        // no index.
        const int pending = stage == Stage::Pending ? static_cast<int>(m_rng.bounded(static_cast<quint32>(r.exams.size())))
                                                    : -1;
        const QDate day = r.data.entered.date();
        for (int i = 0; i < static_cast<int>(r.exams.size()); ++i) {
            OrderedExamRows &e = r.exams[static_cast<std::size_t>(i)];
            if (i == pending) {
                e.dep = QStringLiteral("P");
                continue;
            }
            typeResults(e, m_rng, m_locale);
            // Each typed exam logs its entry up to 2 days after the requisition.
            log(Activity::ResultEntered, m_reg.benchUser, r, e.line.cExame, laterDay(day, 2));
        }
        // Pending and Entered leave liberado as prepared; Blocked sets N, and Released and Printed
        // set S.
        r.lancado = stage == Stage::Pending ? QStringLiteral("P") : QStringLiteral("X");
        if (stage == Stage::Blocked)
            r.liberado = QStringLiteral("N");
        if (stage == Stage::Released || stage == Stage::Printed)
            r.liberado = QStringLiteral("S");
        if (stage == Stage::Printed) {
            r.impresso = QStringLiteral("S");
            log(Activity::ResultsPrinted, m_reg.releaseUser, r, QString(), laterDay(day, 3));
        }
    }

    // ---- activity log ----------------------------------------------------

    void log(Activity activity, const QString &user, const PreparedRequisition &r, const QString &value,
             const QDate &day)
    {
        // With logs off, no row is queued and no random time is drawn.
        if (!m_plan.writeLogs)
            return;
        m_statements.insert("LOGS", {
            {"DATA", day},
            {"HORA", QTime(8, 0).addSecs(m_rng.bounded(10 * 3600))},
            {"USUARIO", user},
            {"ATIVIDADE", activityText(activity, value)},
            {"PACIENTE", textOrNull(r.data.nome)},
            {"CODINT", r.codigoInt},
        });
    }

    void logins(const QDate &day)
    {
        // Each day gets its login rows once, shared with serveOne through m_loggedDays.
        if (!m_plan.writeLogs || m_loggedDays.contains(day))
            return;
        m_loggedDays.insert(day);
        for (const QString &user : {m_reg.intakeUser, m_reg.benchUser}) {
            // The intake and bench users each log in between 07:00 and 07:30.
            m_statements.insert("LOGS", {
                {"DATA", day},
                {"HORA", QTime(7, 0).addSecs(m_rng.bounded(1800))},
                {"USUARIO", user},
                {"ATIVIDADE", activityText(Activity::Login)},
            });
        }
    }

    // ---- through the services -------------------------------------------

    LoadSummary runThroughServices()
    {
        // The session runs as the intake user, and its rights are loaded before any service is
        // built on it.
        m_session.emplace(m_db, m_reg.intakeUser);
        m_session->refreshRights();
        int lastPercent = -1;
        // No transaction is opened here; typeResultsOf opens its own for each requisition.
        for (qint64 i = 0; i < m_plan.count; ++i) {
            serveOne(dayOf(i));
            const int percent = static_cast<int>((i + 1) * 100 / m_plan.count);
            if (m_plan.progress && percent != lastPercent)
                m_plan.progress(percent);
            lastPercent = percent;
        }
        return m_summary;
    }

    // One visit as the receptionist makes it: the registration form (a
    // returning animal's details come from its last visit), the exams added
    // one by one, the observations, the payment and a later settlement; then
    // the bench's results and the release, typed in directly.
    void serveOne(const QDate &day)
    {
        // Same once-per-day logins as logins(), written at once through appendLog.
        if (m_plan.writeLogs && !m_loggedDays.contains(day)) {
            m_loggedDays.insert(day);
            for (const QString &user : {m_reg.intakeUser, m_reg.benchUser})
                appendLog(m_db, LogEntry{Activity::Login, user, {}, {}, {}},
                          QDateTime(day, QTime(7, 0).addSecs(m_rng.bounded(1800))));
        }
        // Drawn before the local RegistrationService named registration, which hides the member
        // function from here on.
        const NewRequisition n = registration(day);
        RegistrationService registration(*m_session);
        Registration r = n.paciente.isEmpty() ? registration.startNewClient()
                                              : registration.startReturningClient(n.paciente);
        using Field = std::pair<QString Registration::*, QString NewRequisition::*>;
        // The animal and its owner (a returning animal has them already),
        // then the visit's own boxes.
        static const std::vector<Field> animal{
            {&Registration::nome, &NewRequisition::nome},         {&Registration::especie, &NewRequisition::especie},
            {&Registration::raca, &NewRequisition::raca},         {&Registration::sexo, &NewRequisition::sexo},
            {&Registration::responsavel, &NewRequisition::responsavel}, {&Registration::idt, &NewRequisition::idt},
            {&Registration::endereco, &NewRequisition::endereco}, {&Registration::bairro, &NewRequisition::bairro},
            {&Registration::cidade, &NewRequisition::cidade},     {&Registration::uf, &NewRequisition::uf},
            {&Registration::cep, &NewRequisition::cep},           {&Registration::fone, &NewRequisition::fone},
            {&Registration::fone1, &NewRequisition::fone1},       {&Registration::email, &NewRequisition::email},
        };
        static const std::vector<Field> visit{
            {&Registration::lab, &NewRequisition::lab},           {&Registration::cConv, &NewRequisition::cConv},
            {&Registration::crm, &NewRequisition::crm},           {&Registration::noMedico, &NewRequisition::noMedico},
            {&Registration::empresa, &NewRequisition::empresa},   {&Registration::empresaCod, &NewRequisition::empresaCod},
            {&Registration::prioridade, &NewRequisition::prioridade},
            {&Registration::medicamentos, &NewRequisition::medicamentos},
        };
        // A KnownAnimal stored by this path holds only paciente and senha, so a returning n has no
        // animal columns to copy.
        if (n.paciente.isEmpty()) {
            for (const auto &[to, from] : animal)
                r.*to = n.*from;
            r.dataNasc = n.dataNasc;
        }
        for (const auto &[to, from] : visit)
            r.*to = n.*from;
        // The registration date is the drawn day; horario keeps hours and minutes of the drawn
        // entry time.
        r.dCadastro = day;
        r.horario = n.entered.time().toString(QStringLiteral("hh:mm"));
        // Numbering comes before the first save; r.paciente, r.senha and r.codigoInt are read
        // after it.
        registration.number(r);
        registration.save(r, SaveMode{});
        // Only the patient keys are remembered, which is why a returning visit copies no animal
        // fields.
        if (n.paciente.isEmpty()) {
            KnownAnimal k;
            k.paciente = r.paciente;
            k.senha = r.senha;
            m_known.push_back(std::move(k));
            if (m_known.size() > 20000)
                m_known.pop_front();
        }

        // Exams are added one at a time on the saved requisition; the requisition read back
        // supplies price, delivery days and header.
        RequisitionEntry entry(*m_session, r.codigoInt);
        for (const QString &code : n.exams)
            entry.addExam(code);
        if (!n.obs.isEmpty())
            entry.saveObservations(n.obs);
        const Requisition added = entry.requisition();
        // The delivery date can only be set once the exams are known, hence the second save.
        r.dEntrega = day.addDays(added.entrega);
        registration.save(r, SaveMode{false, false});

        const qint64 ageDays = day.daysTo(m_plan.last);
        Stage stage = stageFor(ageDays, m_rng);
        // Short-circuiting skips payment, and its random draws, for open or free requisitions.
        const bool paid = stage != Stage::Open && core::toCents(added.preco) > 0 && payFor(r, added, ageDays);
        if (stage != Stage::Open && core::toCents(added.preco) == 0 && stage > Stage::Entered)
            stage = Stage::Entered; // nothing to cash: not released for printing
        if (stage == Stage::Printed && !paid)
            stage = Stage::Released; // reports are printed for paid requisitions only
        typeResultsOf(r.codigoInt, added.header(), stage);

        ++m_summary.requisitions;
        m_summary.examLines += n.exams.size();
        // Result rows are counted from the database, since the services created them.
        m_summary.resultRows += scalar(m_db, QStringLiteral("select count(*) from result where codigo_int = :c"),
                                       {{QStringLiteral(":c"), r.codigoInt}})
                                    .toLongLong();
    }

    // The counter: a billed plan pays it all ("CV"); a client pays in full
    // or in part, with a discount now and then, and settles the rest some
    // days later. True when the requisition ends paid in full.
    bool payFor(const Registration &r, const Requisition &req, qint64 ageDays)
    {
        PaymentService pay(*m_session);
        const QDate day = r.dCadastro;
        if (m_reg.billedPlans.contains(r.cConv)) {
            // Sends the same price, discount and received triple as the cash call below, with
            // nothing discounted or received.
            pay.cashPlanBilled(r.codigoInt, {core::toCents(req.preco), 0, 0});
            ++m_summary.cashEntries;
            return true;
        }
        const core::Cents preco = core::toCents(req.preco);
        // Same odds as cash(), but in cents.
        const core::Cents desconto =
            m_rng.bounded(100) < 15 ? core::toCents(req.preco * (m_rng.bounded(2) == 0 ? 0.05 : 0.10)) : 0;
        const core::Cents net = preco - desconto;
        // 2000 cents is the same threshold of 20. A partial payment rounds to whole units; a net
        // of 10000 with a draw of 0.5 gives 5000.
        const bool partial = net >= 2000 && m_rng.bounded(100) < 20;
        const core::Cents received = partial ? core::Cents(std::llround(net * (0.3 + 0.4 * m_rng.generateDouble()) / 100.0)) * 100 : 0;
        static const char *const forms[] = {"DI", "DI", "DI", "CA", "CA", "CA", "CH", "PR", "NP"};
        const QString forma = QString::fromLatin1(forms[m_rng.bounded(9)]);
        const std::optional<QDate> preDate =
            forma == QLatin1String("PR") ? std::optional<QDate>(day.addDays(30)) : std::nullopt;
        // The returned cashing carries the paid mark and the remaining balance used below.
        const core::Cashing c = pay.cash(r.codigoInt, {preco, desconto, received}, forma, preDate, req.obs, day);
        ++m_summary.cashEntries;
        if (c.pago == core::kPaidInFull)
            return true;
        const int settledPercent = ageDays > 30 ? 85 : ageDays > 7 ? 60 : 20;
        // Any cashing not paid in full may settle here, not only split payments, with the age odds
        // used by cash().
        if (ageDays > 0 && static_cast<int>(m_rng.bounded(100)) < settledPercent) {
            pay.settle(r.codigoInt, c.saldo, QStringLiteral("DI"), std::nullopt,
                       laterDay(day, static_cast<int>(std::min<qint64>(ageDays, 20))));
            ++m_summary.cashEntries;
            return true;
        }
        return false;
    }

    // The bench's work on the requisition, typed in directly: results of
    // every exam (one left pending at the "pending" stage), and the
    // requisition's entry, release and printing marks.
    void typeResultsOf(const QString &codigoInt, const core::RequisitionHeader &header, Stage stage)
    {
        if (stage == Stage::Open || stage == Stage::Cashed)
            return;
        QStringList codes;
        {
            // The block ends the query before the transaction opens; codes come in controle order.
            QSqlQuery q = exec(m_db, QStringLiteral("select c_exame from resultdia where codigo_int = :c order by controle"),
                               {{QStringLiteral(":c"), codigoInt}});
            while (q.next())
                codes << q.value(0).toString();
        }
        if (codes.isEmpty())
            return;
        // Same pending rule as enterResults: one random exam gets dep P, and -1 matches none.
        const int pending = stage == Stage::Pending ? static_cast<int>(m_rng.bounded(static_cast<quint32>(codes.size()))) : -1;
        // One transaction covers all updates for this requisition.
        Transaction tx(m_db);
        for (int i = 0; i < codes.size(); ++i) {
            if (i == pending) {
                exec(m_db, QStringLiteral("update resultdia set dep = 'P' where codigo_int = :c and c_exame = :e"),
                     {{QStringLiteral(":c"), codigoInt}, {QStringLiteral(":e"), codes[i]}});
                continue;
            }
            // The exam rows are rebuilt only to let typeResults fill them; from them only
            // resultado, matched by controle, and a non-empty longo are written back.
            OrderedExamRows e = m_writer.orderExam(header, codes[i], core::SupportMarks::Leave);
            typeResults(e, m_rng, m_locale);
            for (const core::ResultRow &row : e.results)
                exec(m_db,
                     QStringLiteral("update result set resultado = :r where codigo_int = :c and c_exame = :e and "
                                    "controle = :n"),
                     {{QStringLiteral(":r"), textOrNull(row.resultado)},
                      {QStringLiteral(":c"), codigoInt},
                      {QStringLiteral(":e"), codes[i]},
                      {QStringLiteral(":n"), row.controle}});
            if (!e.longo.isEmpty())
                exec(m_db, QStringLiteral("update resultdia set longo = :l where codigo_int = :c and c_exame = :e"),
                     {{QStringLiteral(":l"), e.longo}, {QStringLiteral(":c"), codigoInt}, {QStringLiteral(":e"), codes[i]}});
        }
        const QString lancado = stage == Stage::Pending ? QStringLiteral("P") : QStringLiteral("X");
        // liberado stays null for Pending and Entered.
        const QString liberado = stage == Stage::Blocked ? QStringLiteral("N")
                               : (stage == Stage::Released || stage == Stage::Printed) ? QStringLiteral("S")
                                                                                         : QString();
        exec(m_db,
             QStringLiteral("update paciente set lancado = :l, liberado = :b, impresso = :i where codigo_int = :c"),
             {{QStringLiteral(":l"), lancado},
              {QStringLiteral(":b"), textOrNull(liberado)},
              {QStringLiteral(":i"), stage == Stage::Printed ? QVariant(QStringLiteral("S")) : QVariant(QMetaType(QMetaType::QString))},
              {QStringLiteral(":c"), codigoInt}});
        tx.commit();
    }

    // ---- one requisition --------------------------------------------------

    void writeOne(const QDate &day)
    {
        // Order matters: logins, the drawn registration, prepare, and then remember, which needs
        // the keys prepare assigns.
        logins(day);
        NewRequisition n = registration(day);
        PreparedRequisition r = m_writer.prepare(n);
        remember(r);
        // The delivery date is entry day plus the prepared delivery days.
        r.data.dEntrega = day.addDays(r.entrega);

        const qint64 ageDays = day.daysTo(m_plan.last);
        Stage stage = stageFor(ageDays, m_rng);
        if (stage != Stage::Open) {
            // Only a priced requisition is cashed; a free one is held at Entered.
            if (core::toCents(r.totals.preco) > 0)
                cash(r, ageDays);
            else if (stage > Stage::Entered)
                stage = Stage::Entered; // nothing to cash: not released for printing
            if (stage == Stage::Printed && r.pago != core::kPaidInFull)
                stage = Stage::Released; // reports are printed for paid requisitions only
        }
        // Results change r in memory before insert queues all of its rows in the statement cache
        // that run commits.
        enterResults(r, stage);

        m_writer.insert(r, m_statements);
        ++m_summary.requisitions;
        m_summary.examLines += static_cast<qint64>(r.exams.size());
        // Result rows are counted from the prepared rows rather than the database.
        for (const OrderedExamRows &e : r.exams)
            m_summary.resultRows += static_cast<qint64>(e.results.size());
    }

    QSqlDatabase m_db;
    LoadPlan m_plan;
    QRandomGenerator m_rng;
    RequisitionWriter m_writer;
    // Cleared before every commit, since its statements belong to the ending transaction.
    StatementCache m_statements;
    QLocale m_locale;
    Registries m_reg;
    // Oldest first; capped at 20000 by remember and serveOne.
    std::deque<KnownAnimal> m_known;
    QSet<QDate> m_loggedDays;
    LoadSummary m_summary;
    // Set only on the services path.
    std::optional<Session> m_session; // the receptionist, through the services
};

} // namespace

// A count of zero or less returns an empty summary without reading any registry.
LoadSummary writeRequisitions(const QSqlDatabase &db, const LoadPlan &plan)
{
    if (plan.count <= 0)
        return {};
    Loader loader(db, plan);
    return loader.run();
}

} // namespace qv::data::demo
