CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name VARCHAR(40) NOT NULL,
  city VARCHAR(40),
  since DATE
);
CREATE TABLE orders (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customers,
  placed DATETIME NOT NULL,
  total MONEY NOT NULL
);
CREATE INDEX orders_by_customer ON orders (customer_id);

INSERT INTO customers VALUES
  (1, 'Ada Marsh', 'Leeds', '2019-11-27'),
  (2, 'Tomas Berg', 'Uppsala', '2021-03-02'),
  (3, 'Ines Duarte', NULL, '2023-07-14');
INSERT INTO orders VALUES
  (1, 1, '2024-01-09 10:15:00', 120.5),
  (2, 2, '2024-01-11 16:40:12', 89.25),
  (3, 1, '2024-02-01 09:05:30', 42),
  (4, 3, '2024-02-17 13:00:00', 310.75);
