/*
 * Totals one customer's entries by the balance formula of the customer's category. The customer
 * row gives the category, whose column rows give the formula and the name of the customer column;
 * the formula's column numbers then decide which fields are read from the entry table. Each row
 * goes through BalanceArithmetic into one running sum. A missing piece, an entry without a value
 * or a BookError ends the whole run in nullopt, not in a partial sum.
 */
#include "customers/CustomerBalances.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"
#include "customers/BalanceArithmetic.h"
#include "pages/PageModel.h"

#include <string>
#include <vector>

namespace {

struct BalanceColumns {
    // The one empty element at the start fills place 0, so [1] in a formula finds the first column
    // without an offset.
    std::vector<ColumnRecord> columns{1}; // element k: the k-th column in 栏目位置 order
    std::string formula;
    std::string customerColumn;
};

BalanceColumns ReadBalanceColumns(int categoryId)
{
    BalanceColumns read;
    for (Recordset rs = TheBookDatabase().OpenRecordset(
             "select 栏目名,类型,公式 from 类别属性 where 类别ID=? order by 栏目位置 ASC", {FieldValue(categoryId)});
         !rs.Eof(); rs.MoveNext()) {
        ColumnRecord column;
        column.栏目名 = rs.Text("栏目名");
        column.类型 = rs.Text("类型");
        if (column.类型 == ColumnType::余额)
            read.formula = rs.Text("公式");
        if (column.类型 == ColumnType::客户)
            read.customerColumn = column.栏目名;
        read.columns.push_back(std::move(column));
    }
    return read;
}

// Only stored numbers and references add up; a reference to column 0 counts 0.
bool Summable(const ColumnRecord& column)
{
    const std::string& type = column.类型;
    return type == ColumnType::数字 || type == ColumnType::客户 || type == ColumnType::物品 ||
           type == ColumnType::操作员;
}

} // namespace

std::optional<Currency> CustomerBalance(int customerId)
{
    try {
        Recordset customer =
            TheBookDatabase().OpenRecordset("select 类别ID from 客户 where ID=?", {FieldValue(customerId)});
        if (customer.Eof())
            return std::nullopt;
        const int categoryId = int(customer.Field("类别ID").ToInteger());
        const BalanceColumns read = ReadBalanceColumns(categoryId);
        if (read.formula.empty() || read.customerColumn.empty())
            return std::nullopt;

        // With five columns the vector holds six elements, so last is 5 and a formula naming [6]
        // is refused.
        const int last = int(read.columns.size()) - 1;
        const std::optional<BalanceArithmetic> formula = BalanceArithmetic::Read(read.formula, last);
        if (!formula)
            return std::nullopt;
        const std::vector<int>& fields = formula->Columns();
        for (int k : fields)
            if (!Summable(read.columns[std::size_t(k)]))
                return std::nullopt;
        std::string sql = "select ";
        for (int k : fields)
            sql += JetName(read.columns[std::size_t(k)].栏目名) + ",";
        // ID closes the list after the last comma and keeps it valid when the formula names no
        // column. An entry whose 状态 is Null fails the comparison and is not counted.
        sql += "ID from " + JetName(std::to_string(categoryId)) + " where 状态<200 and " +
               JetName(read.customerColumn) + "=?";

        // Summed at full precision and rounded once, as a sum query sums.
        std::vector<double> values(std::size_t(last) + 1);
        long double sum = 0;
        for (Recordset rs = TheBookDatabase().OpenRecordset(sql, {FieldValue(customerId)}); !rs.Eof();
             rs.MoveNext()) {
            // Field i follows the select list, while values follows the column numbers: for
            // [3]-[5], fields 0 and 1 go to values[3] and values[5]. Each named place is
            // overwritten per row, so nothing carries over.
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const FieldValue& value = rs.Field(int(i));
                // An empty field counts 0, as on the customer's page.
                values[std::size_t(fields[i])] = value.IsNull() ? 0.0 : value.ToCurrency().toDouble();
            }
            const std::optional<double> amount = formula->Evaluate(values);
            if (!amount)
                return std::nullopt;
            sum += *amount;
        }
        // Without entries the sum is 0, which is a balance and not nullopt.
        return Currency::fromDouble(static_cast<double>(sum));
    } catch (const BookError&) {
        return std::nullopt; // the run goes on without a message
    }
}
