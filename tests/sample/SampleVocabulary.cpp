/*
 * Holds the fixed Italian names and product data that sample companies are made of, and computes
 * the check digits that make invented VAT numbers and barcodes well formed. Each list is a local
 * static, built at the first call and returned by reference, so callers share one copy that lasts
 * as long as the program. Order matters in several lists: whoever picks entries by index gets
 * others if they are moved. Accented letters are plain literals, which Qt reads as UTF-8, so the
 * file must stay in that encoding.
 */
#include "SampleVocabulary.h"

// Postcodes are strings because some start with zero, such as "00184" for Roma. The two numbers
// are latitude and longitude in that order; both are floating-point, so swapping them would
// compile and put the town elsewhere.
const QList<SampleVocabulary::Town>& SampleVocabulary::towns() {
    static const QList<Town> items = {
        {"Milano", "MI", "20121", 45.464, 9.190},   {"Torino", "TO", "10121", 45.070, 7.686},
        {"Genova", "GE", "16121", 44.407, 8.934},   {"Bergamo", "BG", "24121", 45.698, 9.677},
        {"Brescia", "BS", "25121", 45.541, 10.211}, {"Verona", "VR", "37121", 45.438, 10.992},
        {"Vicenza", "VI", "36100", 45.548, 11.546}, {"Padova", "PD", "35121", 45.406, 11.877},
        {"Treviso", "TV", "31100", 45.666, 12.243}, {"Venezia", "VE", "30121", 45.440, 12.316},
        {"Trento", "TN", "38121", 46.067, 11.121},  {"Udine", "UD", "33100", 46.071, 13.235},
        {"Como", "CO", "22100", 45.808, 9.085},     {"Monza", "MB", "20900", 45.584, 9.274},
        {"Cremona", "CR", "26100", 45.133, 10.022}, {"Mantova", "MN", "46100", 45.156, 10.791},
        {"Novara", "NO", "28100", 45.446, 8.622},   {"Cuneo", "CN", "12100", 44.384, 7.542},
        {"Bologna", "BO", "40121", 44.494, 11.343}, {"Modena", "MO", "41121", 44.647, 10.925},
        {"Parma", "PR", "43121", 44.801, 10.328},   {"Reggio Emilia", "RE", "42121", 44.698, 10.631},
        {"Ferrara", "FE", "44121", 44.838, 11.620}, {"Rimini", "RN", "47921", 44.059, 12.568},
        {"Firenze", "FI", "50121", 43.769, 11.255}, {"Prato", "PO", "59100", 43.877, 11.102},
        {"Pisa", "PI", "56121", 43.716, 10.401},    {"Lucca", "LU", "55100", 43.843, 10.505},
        {"Siena", "SI", "53100", 43.318, 11.331},   {"Perugia", "PG", "06121", 43.110, 12.389},
        {"Ancona", "AN", "60121", 43.616, 13.518},  {"Pescara", "PE", "65121", 42.464, 14.214},
        {"Roma", "RM", "00184", 41.902, 12.496},    {"Napoli", "NA", "80133", 40.851, 14.268},
        {"Salerno", "SA", "84121", 40.678, 14.765}, {"Bari", "BA", "70121", 41.117, 16.871},
        {"Lecce", "LE", "73100", 40.352, 18.169},   {"Cosenza", "CS", "87100", 39.298, 16.253},
        {"Palermo", "PA", "90133", 38.115, 13.361}, {"Catania", "CT", "95124", 37.507, 15.083},
        {"Cagliari", "CA", "09124", 39.223, 9.121}, {"Sassari", "SS", "07100", 40.727, 8.560},
    };
    return items;
}

// Entries are filled by position, so neighbours of the same type can be swapped without a compile
// error, such as the numbers 0.05 and 2.5 or the lists of strings. The codes in the last list must
// exist in brands(): "FN" and "VT" of the first family are Ferravel and Vitronda Utensili there.
// The letter before the whole number takes the values "N", "S" and "L".
const QList<SampleVocabulary::ProductFamily>& SampleVocabulary::families() {
    static const QList<ProductFamily> items = {
        {"FER",
         "Ferramenta",
         "PZ",
         "22",
         "N",
         100,
         false,
         0.05,
         2.5,
         {"Vite autofilettante", "Vite per legno", "Tassello in nylon", "Bullone esagonale",
          "Dado autobloccante", "Rondella piana", "Chiodo a testa piana", "Staffa angolare"},
         {"3x16 mm zincata", "4x30 mm zincata", "5x40 mm inox A2", "6x60 mm inox A2", "8x80 mm brunita",
          "10x100 mm zincata"},
         {"FN", "VT"}},
        {"UTE",
         "Utensileria elettrica",
         "PZ",
         "22",
         "S",
         0,
         false,
         45,
         320,
         {"Trapano avvitatore", "Smerigliatrice angolare", "Seghetto alternativo", "Levigatrice orbitale",
          "Martello demolitore", "Avvitatore a impulsi"},
         {"18 V con 2 batterie", "12 V compatto", "230 V 750 W", "230 V 1100 W",
          "professionale in valigetta"},
         {"VT", "LS"}},
        {"ALI",
         "Alimentari",
         "PZ",
         "10",
         "L",
         0,
         false,
         0.8,
         14,
         {"Pasta di semola spaghetti", "Pasta di semola penne rigate", "Riso Carnaroli",
          "Olio extravergine di oliva", "Passata di pomodoro", "Caffè macinato miscela bar",
          "Farina di grano tenero tipo 00", "Aceto balsamico di Modena IGP", "Tonno all'olio di oliva",
          "Biscotti frollini"},
         {"250 g", "500 g", "1 kg", "750 ml", "1 l", "confezione famiglia"},
         {"SP", "DC", "CI"}},
        {"BEV",
         "Bevande",
         "PZ",
         "22",
         "N",
         6,
         false,
         0.3,
         18,
         {"Acqua minerale naturale", "Acqua minerale frizzante", "Aranciata", "Birra chiara",
          "Vino rosso Montepulciano d'Abruzzo DOC", "Prosecco DOC extra dry", "Succo di frutta alla pesca"},
         {"33 cl", "50 cl", "75 cl", "1 l", "1,5 l"},
         {"FC", "DC"}},
        {"ABB",
         "Abbigliamento da lavoro",
         "PZ",
         "22",
         "N",
         0,
         true,
         6,
         85,
         {"T-shirt in cotone", "Felpa con zip", "Pantalone multitasche", "Giubbino softshell", "Polo piquet",
          "Gilet imbottito"},
         {"Basic", "Comfort", "Pro", "Estate", "Inverno", "Alta visibilità"},
         {"LS", "AU"}},
        {"ELE",
         "Materiale elettrico",
         "PZ",
         "22",
         "N",
         10,
         false,
         0.6,
         45,
         {"Lampadina LED E27", "Lampadina LED GU10", "Prolunga con avvolgicavo", "Multipresa 6 posti",
          "Cavo unipolare", "Interruttore unipolare", "Nastro isolante"},
         {"9 W luce calda", "12 W luce naturale", "10 m", "25 m", "1,5 mmq", "2,5 mmq", "bianco", "nero"},
         {"LU", "FN"}},
        {"CAS",
         "Casalinghi",
         "PZ",
         "22",
         "N",
         0,
         false,
         2.5,
         65,
         {"Padella antiaderente", "Pentola in acciaio inox", "Set posate", "Tagliere in legno di faggio",
          "Bicchieri in vetro", "Caffettiera moka"},
         {"20 cm", "24 cm", "28 cm", "3 tazze", "6 tazze", "6 pezzi", "24 pezzi"},
         {"CI", "AU"}},
        {"GIA",
         "Giardinaggio",
         "PZ",
         "22",
         "L",
         0,
         false,
         1.5,
         40,
         {"Terriccio universale", "Concime granulare per orto", "Tubo da giardino", "Forbici da potatura",
          "Vaso in terracotta", "Semi di basilico genovese"},
         {"20 l", "50 l", "1 kg", "15 m", "25 m", "diametro 30 cm"},
         {"VV", "AU"}},
    };
    return items;
}

// The two-letter codes are what families() refers to, so renaming or removing one here means
// changing the families that list it.
const QList<SampleVocabulary::Brand>& SampleVocabulary::brands() {
    // Invented names, none of them a trade mark.
    static const QList<Brand> items = {
        {"FN", "Ferravel"},  {"VT", "Vitronda Utensili"}, {"LS", "Tessaldo Lavoro"},
        {"SP", "Solmareno"}, {"DC", "Dolcevarro"},        {"CI", "Cucivera"},
        {"FC", "Fontelvia"}, {"AU", "Casa Aurivel"},      {"LU", "Lumetrio"},
        {"VV", "Verdaliso"}, {"AL", "Alpemoro"},          {"FB", "Fratelli Brunvaldi"},
    };
    return items;
}

// Some entries hold a space or an apostrophe, such as "De Luca" and "D'Angelo", so a full name
// can't be split at its first space, and SQL needs the value bound or escaped.
const QStringList& SampleVocabulary::surnames() {
    static const QStringList items = {
        "Rossi",      "Russo",  "Ferrari",  "Esposito", "Bianchi",   "Romano",   "Colombo",   "Ricci",
        "Marino",     "Greco",  "Bruno",    "Gallo",    "Conti",     "De Luca",  "Mancini",   "Costa",
        "Giordano",   "Rizzo",  "Lombardi", "Moretti",  "Barbieri",  "Fontana",  "Santoro",   "Mariani",
        "Rinaldi",    "Caruso", "Ferrara",  "Galli",    "Martini",   "Leone",    "Longo",     "Gentile",
        "Martinelli", "Vitale", "Serra",    "Coppola",  "De Santis", "D'Angelo", "Marchetti", "Parisi",
        "Villa",      "Conte",  "Ferraro",  "Fabbri",   "Bianco",    "Marini",   "Grasso",    "Valentini",
    };
    return items;
}

const QStringList& SampleVocabulary::firstNames() {
    static const QStringList items = {
        "Mario",     "Luigi", "Giuseppe", "Giovanni",   "Francesco", "Antonio", "Marco",  "Andrea",
        "Paolo",     "Luca",  "Stefano",  "Alessandro", "Roberto",   "Anna",    "Maria",  "Giulia",
        "Francesca", "Laura", "Chiara",   "Sara",       "Elena",     "Paola",   "Silvia", "Federica",
    };
    return items;
}

// Street names without a house number; an address needs one added by the caller.
const QStringList& SampleVocabulary::streets() {
    static const QStringList items = {
        "Via Roma",
        "Via Garibaldi",
        "Via Mazzini",
        "Corso Italia",
        "Via Cavour",
        "Via Dante Alighieri",
        "Piazza della Repubblica",
        "Via Giuseppe Verdi",
        "Via Guglielmo Marconi",
        "Viale Europa",
        "Via XX Settembre",
        "Via Giacomo Matteotti",
        "Via dell'Artigianato",
        "Via dell'Industria",
        "Via San Francesco",
        "Via Alessandro Manzoni",
        "Corso Vittorio Emanuele II",
        "Via Aldo Moro",
        "Via della Stazione",
        "Viale della Libertà",
    };
    return items;
}

const QStringList& SampleVocabulary::shopKinds() {
    static const QStringList items = {
        "Ferramenta",       "Alimentari", "Bar",         "Emporio",
        "Market",           "Edilizia",   "Bottega",     "Casa e Giardino",
        "Elettroforniture", "Trattoria",  "Tabaccheria", "Minimarket",
        "Colorificio",
    };
    return items;
}

const QStringList& SampleVocabulary::supplierKinds() {
    static const QStringList items = {
        "Distribuzione", "Forniture", "Industrie", "Pastificio", "Oleificio", "Manifattura", "Commerciale",
    };
    return items;
}

// Runs from the smallest to the largest, which alphabetical sorting would break by putting L
// before S. SampleErpServer::sizesColours takes the order of its columns from here and drops a
// size that isn't listed, so articles must use these exact strings.
const QStringList& SampleVocabulary::sizes() {
    static const QStringList items = {"S", "M", "L", "XL", "XXL"};
    return items;
}

// The strings serve both as the value stored with an article and as the name shown in the size and
// colour grid. A changed spelling must therefore match in both places, or the colour disappears
// from the grid.
const QStringList& SampleVocabulary::colours() {
    static const QStringList items = {"Blu navy", "Nero", "Grigio", "Rosso", "Verde bosco"};
    return items;
}

// Position decides a till's state in SampleErpServer::prepareStations: the last two are closed and
// the last is also disconnected. With these four, "Cassa 3" and "Cassa 4" are closed, and a till
// added at the end would reopen "Cassa 3".
const QStringList& SampleVocabulary::tills() {
    static const QStringList items = {"Cassa 1", "Cassa 2", "Cassa 3", "Cassa 4"};
    return items;
}

// Joins seven digits, three more from 001 to 100 and the check digit, eleven in all. The upper
// bounds are exclusive, so neither part outgrows its width. Draws of 5 and 8 give "0000005" and
// "008", then the check digit 8. The two draws are separate statements, which fixes their order
// and keeps the result repeatable for a seed.
QString SampleVocabulary::partitaIVA(QRandomGenerator& random) {
    QString digits = QStringLiteral("%1").arg(random.bounded(1, 10000000), 7, 10, QLatin1Char('0'));
    digits += QStringLiteral("%1").arg(random.bounded(1, 101), 3, 10, QLatin1Char('0'));
    return digits + QString::number(partitaIVACheckDigit(digits));
}

// Adds the digits, doubling those at odd indexes counted from 0, and returns what brings the sum
// to a multiple of ten. For "0000005008" the 5 counts as it is and the 8 becomes 16, then 7, so
// the sum is 12 and the check digit 8. The argument must be digits alone: digitValue() gives -1
// for other characters, which would falsify the sum without an error.
int SampleVocabulary::partitaIVACheckDigit(const QString& tenDigits) {
    int sum = 0;
    for (int i = 0; i < tenDigits.size(); ++i) {
        int digit = tenDigits.at(i).digitValue();
        if (i % 2 == 1) {
            digit *= 2;
            // Taking 9 from a two-digit double equals adding its digits: 16 becomes 7, as 1 + 6
            // does.
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten; otherwise two
    // digits would be appended.
    return (10 - sum % 10) % 10;
}

// Weights the digits 1 and 3 in turn from the left and appends the check digit. For "200000000015"
// the sum is 2 + 1 + 15 = 18, so a 2 is added. The length isn't checked: the caller must pass
// exactly twelve digits to get a thirteen-digit code.
QString SampleVocabulary::ean13(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return twelveDigits + QString::number((10 - sum % 10) % 10);
}
