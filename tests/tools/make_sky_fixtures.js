// Writes two fixtures from the npm package lunar-javascript 1.7.7, which computes the sun and
// the moon with its own series, independently of python3-ephem that made the program's tables:
//   tests/data/solar_terms.txt   "year n yyyy-mm-dd hh:mm:ss" for each solar term 1900..2100
//                                (n = 0 is 小寒), in China time: UTC+8 from 1929, Beijing
//                                local mean time (116°25' E) before;
//   tests/data/lunar_months.txt  "yyyy-mm-dd month days" for each lunar month of 2050..2100
//                                (a negative month is a leap month), beyond Debian's `lunar`.
// Run: npm install --prefix /tmp/sky lunar-javascript@1.7.7
//      NODE_PATH=/tmp/sky/node_modules node tests/tools/make_sky_fixtures.js
'use strict';
const fs = require('fs');
const path = require('path');
const {Solar, LunarYear} = require('lunar-javascript');

const data = path.join(__dirname, '..', 'data');
const localMeanOffset = 8 * 3600 - (116 + 25 / 60) * 240; // seconds behind UTC+8

const terms = [];
for (let year = 1900; year <= 2100; year++) {
    const table = Solar.fromYmd(year, 6, 1).getLunar().getJieQiTable();
    const days = [...new Set(Object.values(table).map(s => s.toYmdHms()))]
                     .filter(s => s.startsWith(year + '-'))
                     .sort();
    if (days.length !== 24)
        throw new Error(`${year}: ${days.length} terms`);
    days.forEach((text, n) => {
        let when = new Date(text.replace(' ', 'T') + 'Z');
        if (year < 1929)
            when = new Date(when.getTime() - localMeanOffset * 1000);
        terms.push(`${year} ${n} ${when.toISOString().slice(0, 19).replace('T', ' ')}`);
    });
}
fs.writeFileSync(path.join(data, 'solar_terms.txt'), terms.join('\n') + '\n');

const months = [];
for (let year = 2050; year <= 2100; year++)
    for (const m of LunarYear.fromYear(year).getMonths())
        if (m.getYear() === year)
            months.push(`${Solar.fromJulianDay(m.getFirstJulianDay()).toYmd()} ${m.getMonth()} ${m.getDayCount()}`);
fs.writeFileSync(path.join(data, 'lunar_months.txt'), months.join('\n') + '\n');
